// Text for a terminal within a width: a text broken into lines, prose at
// its blanks or a command line only where a shell would split its words.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace factor::check {

// Columns of every line of the reports for people.
inline constexpr std::size_t kReportWidth = 100;

// How wrapped breaks a text: prose at every blank, a word longer than a
// line cut; a command line (shell_word's words) only at blanks outside its
// quotes, a word never cut (one longer than a line alone on its line), each
// line but the last ended by " \\", so that the lines pasted into a shell
// are the one command.
enum class Wrap { prose, command };

// text as lines of at most width columns (code points), broken as wrap
// says; the first line after first_indent, the others after next_indent.
std::vector<std::string> wrapped(std::string_view text, const std::string& first_indent,
                                 const std::string& next_indent, std::size_t width = kReportWidth,
                                 Wrap wrap = Wrap::prose);

// The columns that text takes on a terminal: its code points (no wide
// characters assumed).
std::size_t columns(std::string_view text);

// Each of lines, ended by a line feed.
void print_lines(std::FILE* out, const std::vector<std::string>& lines);

}  // namespace factor::check
