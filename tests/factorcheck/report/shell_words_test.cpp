// The quoting of the repeat lines' words: plain words as they are, a word
// with what a terminal must not get raw in $'...' with escapes, every other
// word in single quotes; each quoted line holds no raw control byte and is
// read back by a shell into the very words it was made of.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "run_process.hpp"
#include "shell_words.hpp"
#include "terminal_text.hpp"

namespace {

using factor::check::shell_command;
using factor::check::shell_word;

const std::string kOverride{'\xe2', '\x80', '\xae'};  // U+202E, which turns the text after it

struct Quoted {
  std::string word;
  std::string shown;
};

const Quoted kWords[] = {
    {"a.out", "a.out"},
    {"AZaz09", "AZaz09"},  // the ends of each range of bare characters
    {"./alice/a.out", "./alice/a.out"},
    {"--time-factor", "--time-factor"},
    {"Java=1.5,x:y@z%q+r", "Java=1.5,x:y@z%q+r"},
    {"my sol/a.out", "'my sol/a.out'"},
    {"x<&\"y/run.sh", "'x<&\"y/run.sh'"},
    {"it's", "'it'\\''s'"},
    {"'", "''\\'''"},
    {"", "''"},
    {"$HOME`id`$(id)", "'$HOME`id`$(id)'"},
    {"*?[a]~#!;|\\", "'*?[a]~#!;|\\'"},
    {"\xc5\xbe"
     "ofie s\xc3\xb6l",
     "'\xc5\xbe"
     "ofie s\xc3\xb6l'"},
    // What a terminal would act on: escapes, one byte after another, that no
    // digit after them can lengthen.
    {"line\nbreak\ttab\r", "$'line\\nbreak\\ttab\\r'"},
    {"\xc5\xbe"
     "ofie \xff",
     "$'\xc5\xbe"
     "ofie \\377'"},
    {"x\x1b[2J\x1b]52;c;aGk=\x07/a.out", "$'x\\033[2J\\033]52;c;aGk=\\007/a.out'"},
    {"\x1b"
     "1\x7f\xc2\x9b"
     "2",
     "$'\\0331\\177\\302\\2332'"},
    {"it's " + kOverride + "\\", "$'it\\'s \\342\\200\\256\\\\'"},
};

// Whether a quoted word holds a byte that a terminal acts on or hides.
bool holds_raw_control(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (factor::check::shown_length(text, i) == 0) return true;
    i += factor::check::shown_length(text, i) - 1;
  }
  return false;
}

TEST(ShellWord, LeavesPlainWordsBareAndQuotesTheRest) {
  for (const Quoted& q : kWords) {
    EXPECT_EQ(shell_word(q.word), q.shown) << q.word;
    EXPECT_FALSE(holds_raw_control(shell_word(q.word))) << q.word;
  }
  EXPECT_EQ(shell_command({"factorcheck", "--seed", "3", "wordfactor", "my sol/a.out", "-v"}),
            "factorcheck --seed 3 wordfactor 'my sol/a.out' -v");
  EXPECT_EQ(shell_command({}), "");
}

// The words that shell gives printf from the line of words, each ended by
// a NUL (which no argument can hold).
std::vector<std::string> read_back(const char* shell, const std::vector<std::string>& words) {
  std::vector<std::string> line = {"printf", "%s\\0"};
  line.insert(line.end(), words.begin(), words.end());
  const testing_support::ProcessResult got = testing_support::run_process(
      shell, "", {"-c", shell_command(line)}, "", testing_support::Output::pipe, 10);
  EXPECT_FALSE(got.timed_out);
  EXPECT_EQ(got.status, 0) << got.err;
  std::vector<std::string> back;
  for (std::size_t at = 0, end; (end = got.out.find('\0', at)) != std::string::npos; at = end + 1)
    back.push_back(got.out.substr(at, end - at));
  return back;
}

// /bin/sh reads the single-quoted words back (dash 0.5.12 knows no $'...');
// bash (as zsh and ksh) every word.
TEST(ShellWord, ALineComesBackFromTheShellAsItsWords) {
  std::vector<std::string> single, all;
  for (const Quoted& q : kWords) {
    if (q.shown.rfind("$'", 0) != 0) single.push_back(q.word);
    all.push_back(q.word);
  }
  EXPECT_EQ(read_back("/bin/sh", single), single);
  if (access("/bin/bash", X_OK) != 0) GTEST_SKIP() << "no /bin/bash to read $'...' back";
  EXPECT_EQ(read_back("/bin/bash", all), all);
}

}  // namespace
