// Text that a submission controls (its name and path as typed, its source
// files' names, its language, a build's messages, why it cannot run),
// made safe for a terminal and for the text files that are read on one: no
// byte of it can start an escape sequence, move the cursor, end a line of
// a table or reorder what follows, and plain text stays byte for byte.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace factor::check {

// The length of the sequence at text[at] when a terminal shows it as the
// sign it is: a printable ASCII byte (blank to '~'), or a valid UTF-8
// sequence whose code point is not unseen (utf8.hpp); else 0 (a control
// byte, DEL, a byte of no valid UTF-8, a C1 control or an unseen code
// point). at < text.size().
std::size_t shown_length(std::string_view text, std::size_t at);

// text on one line, every sequence that shown_length refuses written as
// visible() writes bytes: \r, \t, \n for those, \xNN for every other byte
// of C0, DEL and invalid UTF-8; an unseen code point as \uXXXX (\UXXXXXXXX
// beyond U+FFFF). Backslashes stay as they are, so plain text is unchanged.
std::string terminal_text(std::string_view text);

// The same for text of many lines (a build's messages): its line feeds and
// tabs kept, so that its lines and their layout stay; everything else as
// terminal_text writes it.
std::string terminal_lines(std::string_view text);

}  // namespace factor::check
