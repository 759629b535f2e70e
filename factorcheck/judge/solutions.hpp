// The solutions of a check. A solution is given as one text: the path of a
// program, or a command and its arguments separated by blanks; many come
// from the command line or a file that lists them, one per line. Each has
// an id, the one name by which every report (the table, JSON, JUnit) tells
// it from the others.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace factor::check {

struct Solution {
  std::string name;                  // as given: the argument, or the line of the list
  std::vector<std::string> command;  // the program and its arguments
  std::string id;                    // unique in its check; see set_solution_ids
  // The id that the solution was given from elsewhere (a submission's
  // bulk-download name, a teacher's list of ids), before it is made safe and
  // unique; empty: its id comes from its command.
  std::string given_id = {};
};

// The words of text as a POSIX shell splits them, without expansions:
// blanks apart from quotes separate, '...' holds every byte as it is,
// "..." every byte but a backslash before ", \, $ or `, and a backslash
// outside quotes keeps the next byte. Nothing, with why in problem, when a
// quote is not closed or the text ends in a backslash.
std::optional<std::vector<std::string>> shell_split(std::string_view text, std::string& problem);

// The solution that text names: the whole text when it is the path of an
// existing file or folder (a folder name may hold blanks and quotes,
// O'Brien), else its words as shell_split gives them ("python3 'Erin
// Jones/sol.py'"), or its blank-separated words where a quote is not
// closed (a missing path becomes a row that says so, not an error). Empty
// command when text holds nothing but blanks. Its id is not set.
Solution solution_from_text(const std::string& text);

// The solutions that the file at path lists, one per line; empty lines and
// lines whose first non-blank character is # are skipped. Throws
// std::runtime_error when the file cannot be read, or names the line
// (PATH:LINE) whose quote is not closed.
std::vector<Solution> solutions_from_file(const std::string& path);

// The id of a solution given as command, from the words alone (never the
// file system, so that it is the same on every machine and for a file that
// is missing):
// - its file is the program when typed with a '/', else the first later
//   word that holds a '/' or a '.' and does not start with '-' (the script
//   of an interpreter, the program under valgrind), else the program;
// - its name is that of the file's folder, when the path names one
//   ("submissions/alice/a.out" gives "alice"), else the file's own name
//   ("./a.out" gives "a.out"), the path taken lexically ("alice//a.out",
//   "x/../alice/a.out" give "alice"; "../a.out" gives "a.out");
// - made safe for viewers that split names on '/' and '.': every byte but
//   ASCII letters, digits, '-' and '_' and valid non-ASCII UTF-8 becomes
//   '_' ("a.out" gives "a_out"), and so does each code point that shows
//   as nothing or as a blank or that turns the direction of the text
//   (U+00A0, U+200B, U+2028, U+202E, ...), which would let one id look
//   like another; a '_' before a leading '-', so that no id starts as a
//   spreadsheet's formula; "solution" where nothing is left.
std::string solution_id(const std::vector<std::string>& command);

// The name that command's id comes from (above), before it is made safe.
std::string id_name(const std::vector<std::string>& command);

// The id of s before it is made unique: its given_id made safe as above
// ("solution" where nothing is left), else the solution_id of its command.
std::string base_id(const Solution& s);

// Sets the id of every solution: its base_id, except where an earlier
// solution (in the order given) holds it already; then the first of
// ID-2, ID-3, ... that none holds. The same solutions in the same order
// always get the same ids.
void set_solution_ids(std::vector<Solution>& solutions);

}  // namespace factor::check
