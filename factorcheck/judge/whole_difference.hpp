// Every difference between two outputs, line by line, for the rerun of one
// case (--case): the shortest edit script by Myers' O(ND) algorithm, shown
// as hunks of removed (expected) and added (actual) lines. Past a bound on
// the number of edits, where the outputs have little in common, the lines
// are compared position by position instead.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace factor::check {

// Edits beyond which the comparison goes position by position.
inline constexpr std::size_t kMaxEdits = 1000;

// Report lines: for each hunk "@@ expected line A, actual line B @@", then
// "- " and an expected line, "+ " and an actual line, each made visible and
// quoted; a line without its line feed at the end of an output is marked
// "(no line feed)". Empty when the outputs are equal.
std::vector<std::string> whole_difference(std::string_view expected, std::string_view actual);

}  // namespace factor::check
