// A submission given as sources: a source file, or a folder whose sources
// (found below it, hidden files and symbolic links left out) are all of one
// language. A folder with a Makefile at its top is built by it instead of
// the language's build command. What makes no submission (sources of two
// languages, or none, or no main) is said, not guessed.
#pragma once

#include <string>
#include <vector>

#include "languages.hpp"

namespace factor::check {

struct Submission {
  std::string path;                  // the file or folder, absolute
  std::string problem;               // why it cannot be built; "" when it can
  Language language;                 // of its sources
  std::vector<std::string> sources;  // relative to path (a file: its own name)
  bool makefile = false;             // a Makefile at the folder's top builds it
  std::string main;                  // the main class (Java) or file (Python), per the language
};

// Whether the argument names a submission: a folder, or a file whose
// extension is in the table, or a file with an extension that cannot be run
// (a source of a language the table lacks, which find_submission says).
bool names_submission(const std::string& argument, const std::vector<Language>& table);

// The submission at argument (names_submission holds).
Submission find_submission(const std::string& argument, const std::vector<Language>& table);

// The target a Makefile must make, and the program it makes in its folder.
inline constexpr const char* kMakeTarget = "solution";

}  // namespace factor::check
