// The quoting of the repeat lines' words: plain words as they are, every
// other word in single quotes, and each quoted line read back by /bin/sh
// into the very words it was made of.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_process.hpp"
#include "shell_words.hpp"

namespace {

using factor::check::shell_command;
using factor::check::shell_word;

struct Quoted {
  std::string word;
  std::string shown;
};

const Quoted kWords[] = {
    {"a.out", "a.out"},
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
    {"line\nbreak\ttab", "'line\nbreak\ttab'"},
    {"\xc5\xbe"
     "ofie \xff",
     "'\xc5\xbe"
     "ofie \xff'"},
};

TEST(ShellWord, LeavesPlainWordsBareAndQuotesTheRest) {
  for (const Quoted& q : kWords) EXPECT_EQ(shell_word(q.word), q.shown) << q.word;
  EXPECT_EQ(shell_command({"factorcheck", "--seed", "3", "wordfactor", "my sol/a.out", "-v"}),
            "factorcheck --seed 3 wordfactor 'my sol/a.out' -v");
  EXPECT_EQ(shell_command({}), "");
}

// A shell given the line runs printf with exactly the words of the table,
// each ended by a NUL (which no argument can hold).
TEST(ShellWord, ALineComesBackFromTheShellAsItsWords) {
  std::vector<std::string> words = {"printf", "%s\\0"};
  for (const Quoted& q : kWords) words.push_back(q.word);
  const testing_support::ProcessResult got = testing_support::run_process(
      "/bin/sh", "", {"-c", shell_command(words)}, "", testing_support::Output::pipe, 10);
  ASSERT_FALSE(got.timed_out);
  ASSERT_EQ(got.status, 0) << got.err;
  std::vector<std::string> back;
  for (std::size_t at = 0, end; (end = got.out.find('\0', at)) != std::string::npos; at = end + 1)
    back.push_back(got.out.substr(at, end - at));
  ASSERT_EQ(back.size(), std::size(kWords));
  for (std::size_t i = 0; i < back.size(); ++i) EXPECT_EQ(back[i], kWords[i].word) << i;
}

}  // namespace
