// The solutions' ids: a folder's or file's name made safe for CI systems
// and unique, numbered in the order given.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "file_text.hpp"
#include "solutions.hpp"
#include "temporary_folder.hpp"

namespace {

using testing_support::TemporaryFolder;
using testing_support::write_file;

const std::string kOverride{'\xe2', '\x80', '\xae'};
const std::string kIsolate{'\xe2', '\x81', '\xa7'};

struct IdCase {
  std::string name;
  std::vector<std::string> command;
  std::string id;
};

class SolutionId : public testing::TestWithParam<IdCase> {};

TEST_P(SolutionId, IsTheFoldersOrFilesNameMadeSafe) {
  EXPECT_EQ(factor::check::solution_id(GetParam().command), GetParam().id);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SolutionId,
    testing::Values(
        IdCase{"folder", {"submissions/alice/a.out"}, "alice"},
        IdCase{"bare_program", {"./a.out"}, "a_out"}, IdCase{"no_folder", {"a.out"}, "a_out"},
        IdCase{"absolute", {"/home/t/hw04/bob/main"}, "bob"},
        IdCase{"in_the_root", {"/a.out"}, "a_out"},
        IdCase{"lexically", {"x/../alice//./a.out"}, "alice"},
        IdCase{"parent_folder", {"../a.out"}, "a_out"}, IdCase{"a_folder", {"alice/"}, "alice"},
        IdCase{"the_root", {"/"}, "solution"},
        IdCase{"script", {"python3", "-u", "carol/sol.py"}, "carol"},
        IdCase{"script_here", {"python3", "sol.py"}, "sol_py"},
        IdCase{"under_valgrind", {"valgrind", "-q", "--error-exitcode=1", "dave/a.out"}, "dave"},
        IdCase{"on_path", {"wordfactor"}, "wordfactor"},
        IdCase{"arguments_after_a_path", {"erin/a.out", "x.txt"}, "erin"},
        IdCase{"dots_blanks_and_signs", {"team a.b+c/a.out"}, "team_a_b_c"},
        IdCase{"utf8_kept", {"Dvo\xc5\x99\xc3\xa1k/a.out"}, "Dvo\xc5\x99\xc3\xa1k"},
        IdCase{"invalid_bytes", {"a\xff\xc5/a.out"}, "a__"},
        // Code points that show nothing or turn the text: "\u202eecila"
        // would show as "alice", "a\u200bb" and "a\u2028b" as "ab".
        IdCase{"direction_override", {kOverride + "ecila/a.out"}, "_ecila"},
        IdCase{"isolate_and_mark", {kIsolate + "x\xe2\x80\x8f/a.out"}, "_x_"},
        IdCase{"zero_width_and_separators",
               {"a\xe2\x80\x8b\xe2\x80\xa8\xe2\x80\xa9\xef\xbb\xbf"
                "b/a.out"},
               "a____b"},
        IdCase{"blanks_and_c1",
               {"a\xc2\xa0\xe3\x80\x80\xc2\x85\xc2\xad"
                "b/a.out"},
               "a____b"},
        IdCase{"tags_and_selectors", {"a\xf3\xa0\x80\x81\xef\xb8\x8f/a.out"}, "a__"},
        IdCase{"letters_beside_them_kept",
               {"\xc2\x9f\xc2\xa1\xe2\x80\xa7\xe2\x80\xb0\xf0\x9f\x98\x80/a.out"},
               "_\xc2\xa1\xe2\x80\xa7\xe2\x80\xb0\xf0\x9f\x98\x80"},
        IdCase{"ascii_ends_kept", {"AZaz09-_/a.out"}, "AZaz09-_"},
        IdCase{"no_leading_minus", {"-2_3/a.out"}, "_-2_3"},  // no formula in a gradebook
        IdCase{"nothing", {}, "solution"}),
    [](const testing::TestParamInfo<IdCase>& info) { return info.param.name; });

// Clashes are found after the ids are made safe, and numbered in the order
// given, also past a number that another solution holds.
TEST(SolutionIds, AreUniqueAndNumberedInTheOrderGiven) {
  std::vector<factor::check::Solution> solutions;
  for (const char* path :
       {"x/alice/a.out", "y/alice/a.out", "alice-2/a.out", "z/alice/a.out", "a.out", "a_out/b"})
    solutions.push_back(factor::check::solution_from_text(path));
  factor::check::set_solution_ids(solutions);
  std::vector<std::string> ids;
  ids.reserve(solutions.size());
  for (const auto& s : solutions) ids.push_back(s.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"alice", "alice-2", "alice-2-2", "alice-3", "a_out",
                                           "a_out-2"}));
}

// A given id (a submission's shortened bulk-download name) stands for the
// command's, made safe and numbered as every id is.
TEST(SolutionIds, AGivenIdIsMadeSafeAndNumberedWithTheOthers) {
  std::vector<factor::check::Solution> solutions;
  for (const char* given : {"", "Novak Jan_1", "Novak_Jan_1", "..", "alice"}) {
    solutions.push_back(factor::check::solution_from_text("x/alice/sol.c"));
    solutions.back().given_id = given;
  }
  factor::check::set_solution_ids(solutions);
  std::vector<std::string> ids;
  ids.reserve(solutions.size());
  for (const auto& s : solutions) ids.push_back(s.id);
  EXPECT_EQ(ids,
            (std::vector<std::string>{"alice", "Novak_Jan_1", "Novak_Jan_1-2", "__", "alice-2"}));
}

// Lines broken at blanks within the width, a word longer than a line cut

// A list of solutions: a line each, blanks around it and a CR at its end
// left out, blank lines and comments skipped; a line that is one existing
// path with a blank is that one word, any other is split at its blanks.
TEST(SolutionList, TakesOneSolutionALine) {
  TemporaryFolder folder;
  const std::string spaced = folder / "Novak Jan";
  write_file(spaced, "");
  write_file(folder / "list", "# the class\n\n  ./a.out \t\r\n\t# not this one\npython3  x.py\n" +
                                  spaced + "\n" + spaced + " more\n");
  const std::vector<factor::check::Solution> got =
      factor::check::solutions_from_file(folder / "list");
  std::vector<std::vector<std::string>> commands;
  commands.reserve(got.size());
  for (const factor::check::Solution& s : got) commands.push_back(s.command);
  EXPECT_EQ(commands,
            (std::vector<std::vector<std::string>>{
                {"./a.out"}, {"python3", "x.py"}, {spaced}, {folder / "Novak", "Jan", "more"}}));
  EXPECT_EQ(got.at(0).name, "./a.out");
  EXPECT_EQ(got.at(1).name, "python3  x.py");
  EXPECT_THROW(factor::check::solutions_from_file(folder / "absent"), std::runtime_error);
}

// A line's words as a shell splits them, without expansions.
TEST(ShellSplit, SplitsAsAShellDoes) {
  const struct {
    std::string text;
    std::vector<std::string> words;
  } cases[] = {
      {"python3  x.py", {"python3", "x.py"}},
      {"python3 'Novak Jan_1_assignsubmission_file_/sol.py'",
       {"python3", "Novak Jan_1_assignsubmission_file_/sol.py"}},
      {"java -jar \"Erin Jones/sol.jar\"", {"java", "-jar", "Erin Jones/sol.jar"}},
      {"a\\ b c", {"a b", "c"}},
      {"'it'\\''s' \"q\\\"\\\\\\$x\\n\"", {"it's", "q\"\\$x\\n"}},
      {"x '' \"\"", {"x", "", ""}},
      {"a'b'\"c\"d\te", {"abcd", "e"}},
      {"", {}},
  };
  for (const auto& c : cases) {
    std::string problem;
    EXPECT_EQ(factor::check::shell_split(c.text, problem), c.words) << c.text;
  }
  for (const auto& [text, why] : {std::pair{"python3 'a b.py", "its single quote is not closed"},
                                  {"x \"y", "its double quote is not closed"},
                                  {"x\\", "it ends in a backslash"}}) {
    std::string problem;
    EXPECT_EQ(factor::check::shell_split(text, problem), std::nullopt) << text;
    EXPECT_EQ(problem, why) << text;
  }
}

// A list's line with quotes: its words; a line that is one existing path
// with a quote in it (O'Brien) stays that path; an unclosed quote is an
// error that names the line.
TEST(SolutionList, TakesQuotedWordsAndNamesALineWithAnOpenQuote) {
  TemporaryFolder folder;
  const std::string obrien = folder / "O'Brien Pat_2_assignsubmission_file_";
  write_file(obrien, "");
  write_file(folder / "list", "python3 '" + folder / "Erin Jones/sol.py" + "'\n" + obrien + "\n");
  const std::vector<factor::check::Solution> got =
      factor::check::solutions_from_file(folder / "list");
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].command, (std::vector<std::string>{"python3", folder / "Erin Jones/sol.py"}));
  EXPECT_EQ(got[1].command, std::vector<std::string>{obrien});
  write_file(folder / "open", "# a comment\n./a.out\npython3 'Erin Jones/sol.py\n");
  try {
    factor::check::solutions_from_file(folder / "open");
    ADD_FAILURE() << "an open quote was taken";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(error.what(), folder / "open" + ":3: its single quote is not closed");
  }
  // On the command line a word that no split can take is its blanks' words:
  // a row that says it cannot run, not an error that stops the grading.
  EXPECT_EQ(factor::check::solution_from_text("missing/O'Brien/a.out").command,
            std::vector<std::string>{"missing/O'Brien/a.out"});
}

}  // namespace
