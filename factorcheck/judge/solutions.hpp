// The solutions of a check. A solution is given as one text: the path of a
// program, or a command and its arguments separated by blanks; many come
// from the command line or a file that lists them, one per line.
#pragma once

#include <string>
#include <vector>

namespace factor::check {

struct Solution {
  std::string name;                  // as given: the argument, or the line of the list
  std::vector<std::string> command;  // the program and its arguments
};

// The solution that text names: the whole text when it is the path of an
// existing file or folder (a folder name may hold blanks), else its blank-separated
// words. Empty command when text holds nothing but blanks.
Solution solution_from_text(const std::string& text);

// The solutions that the file at path lists, one per line; empty lines and
// lines whose first non-blank character is # are skipped. Throws
// std::runtime_error when the file cannot be read.
std::vector<Solution> solutions_from_file(const std::string& path);

}  // namespace factor::check
