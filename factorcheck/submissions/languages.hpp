// The language table: which file extensions make a submission of which
// language, the command that builds it and the one that runs what it built,
// how its main file or class is found, and the factor on its time limits.
// The defaults are built in; a teacher's file (--languages FILE) replaces
// them all. Its format, one key and its value per line:
//
//   # a comment
//   language C                  starts a language: its name
//   extensions .c               its sources' extensions
//   build cc -O2 -o {dir}/solution {sources} -lm
//   run {dir}/solution          words, no shell
//   main program                program | java-class | python-file
//   time-factor 1               on its time limits (default 1)
//
// In the commands {dir} is the build folder, {main} the main class or file
// (main), and the word {sources} the sources, one word each. No build line:
// the sources run as they are.
//
// To add a built-in language: its row in default_languages() (languages.cpp),
// with a main rule of main_rules.hpp (a new way to find its main program:
// a row there); its line in the table of the README's teacher section, the
// manual's LANGUAGES and the help of --languages; a submission of it in
// tests/factorcheck/submissions/fixtures/ graded by
// tests/factorcheck/app/sources_test.cpp. A language that only
// some courses use needs no code: a teacher's --languages file names it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace factor::check {

// How a language's program is found among its sources (main_rules.hpp:
// each rule's name and finder).
enum class MainRule {
  program,      // the build makes {dir}/solution (or whatever run names)
  java_class,   // the one class with a main method: its name with its package
  python_file,  // the only source, else main.py, else a package's folder, else the one
                // that tests __main__
};

struct Language {
  std::string name;                     // "C", "C++", "Java", "Python"
  std::vector<std::string> extensions;  // with their dots: ".c"
  std::vector<std::string> build;       // words; empty: nothing to build
  std::vector<std::string> run;         // words
  MainRule main = MainRule::program;
  double time_factor = 1;  // multiplies a run's time limits
};

// C and C++ by the system's compiler at -O2 (-lm for C), Java by javac and
// java -cp, Python by python3 as it is.
std::vector<Language> default_languages();

// The table of the file at path (see above). Throws std::runtime_error with
// the line at fault.
std::vector<Language> read_languages(const std::string& path);

// The language of a file's extension (with its dot), or nullptr.
const Language* language_of_extension(const std::vector<Language>& table, std::string_view ext);

// Whether a and b are one name but for the case of their ASCII letters, as
// a language's name is matched.
bool same_ignoring_case(std::string_view a, std::string_view b);

// The language named name (ignoring case), or nullptr.
Language* language_named(std::vector<Language>& table, std::string_view name);

// The table written in the file's format (read_languages reads it back),
// for the key of a solution's kept results: a change of a build or run
// command makes every key new.
std::string languages_text(const std::vector<Language>& table);

}  // namespace factor::check
