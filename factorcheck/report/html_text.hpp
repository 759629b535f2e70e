// Text made safe for a web page: whatever a solution wrote (its output,
// its error stream, its build's messages, its file names) goes into the
// page only through html_text, as text in an element or in a quoted
// attribute value, so that no markup of its own is parsed.
#pragma once

#include <string>
#include <string_view>

namespace factor::check {

// text with & < > " ' as character references, control characters other
// than tab, line feed and CR and every byte of invalid UTF-8 as U+FFFD: the
// same text in element content and in a quoted attribute value.
std::string html_text(std::string_view text);

}  // namespace factor::check
