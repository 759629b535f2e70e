// The web page's own style sheet and script, the only ones it has: both go
// inline, and the page's Content-Security-Policy allows exactly these two
// by their hashes.
#pragma once

#include <string_view>

namespace factor::check {

// The style sheet: plain tables, the verdicts in colour, the failures as
// preformatted text, the bars of the charts.
extern const std::string_view kPageStyle;

// The script: sorting the class table by a column (a click on its head),
// filtering its rows by a text and a verdict, and the same from the page's
// query string (?sort=score, ?sort=-score for descending, ?q=TEXT,
// ?verdict=failed), which the browser test uses. Without it the page is
// whole: only the controls stay hidden.
extern const std::string_view kPageScript;

}  // namespace factor::check
