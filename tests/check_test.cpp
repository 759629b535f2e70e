// factorcheck's pure parts: the verdict of a run, the account of where two
// outputs first part, visible bytes, the case tables, the solutions' ids
// and the wrapping of the grading table's lines.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "accepting.hpp"
#include "check_cases.hpp"
#include "comparison.hpp"
#include "grading_table.hpp"
#include "instance_generation.hpp"
#include "long_solver.hpp"
#include "open_points.hpp"
#include "solutions.hpp"
#include "straightforward.hpp"
#include "stream_capture.hpp"
#include "word_solver.hpp"

using factor::check::describe_difference;
using factor::check::Outcome;

namespace {

struct DifferenceCase {
  std::string name;
  std::string expected;
  std::string actual;
  std::vector<std::string> description;
};

class Difference : public testing::TestWithParam<DifferenceCase> {};

TEST_P(Difference, NamesTheFirstDifferingLine) {
  const DifferenceCase& c = GetParam();
  EXPECT_EQ(describe_difference(c.expected, c.actual), c.description);
}

const std::string kLong = "Prvociselny rozklad cisla " + std::string(150, '7') + " je:";

INSTANTIATE_TEST_SUITE_P(
    Table, Difference,
    testing::Values(
        DifferenceCase{"equal", "a\nb\n", "a\nb\n", {}},
        DifferenceCase{"second_line",
                       "a\n2^2\n",
                       "a\n2**2\n",
                       {"line 2 differs:", "  expected: \"2^2\"", "  actual:   \"2**2\"",
                        "              ^  (expected 3 characters, actual 4)"}},
        // one character missing: the caret and the lengths show where
        DifferenceCase{"missing_character",
                       "2^2 x 3\n",
                       "2^2 x3\n",
                       {"line 1 differs:", "  expected: \"2^2 x 3\"", "  actual:   \"2^2 x3\"",
                        "                  ^  (expected 7 characters, actual 6)"}},
        DifferenceCase{
            "control_bytes",
            "12\n",
            std::string("12\r\t\0\xc3\n", 6),
            {"line 1 differs:", "  expected: \"12\"", "  actual:   \"12\\r\\t\\x00\\xc3\"",
             "               ^  (expected 2 characters, actual 6)"}},
        // DEL, which a terminal shows as nothing: "12\x7f" would look like "12"
        DifferenceCase{"delete_byte",
                       "12\n",
                       "12\x7f\n",
                       {"line 1 differs:", "  expected: \"12\"", "  actual:   \"12\\x7f\"",
                        "               ^  (expected 2 characters, actual 3)"}},
        DifferenceCase{"missing_lines",
                       "a\nb\nc\nd\n",
                       "a\n",
                       {"the output ends after line 1; missing from line 2:",
                        "  expected: \"b\" (and 2 more lines)"}},
        DifferenceCase{"no_output",
                       "a\n",
                       "",
                       {"no output at all; expected from line 1:", "  expected: \"a\""}},
        DifferenceCase{"extra_line",
                       "a\n",
                       "a\nb\n",
                       {"extra output after line 1, from line 2:", "  actual:   \"b\""}},
        DifferenceCase{"missing_line_feed", "a\nb\n", "a\nb", {"line 2 lacks its line feed"}},
        DifferenceCase{"extra_line_feed",
                       "a\nb",
                       "a\nb\n",
                       {"line 2 ends with a line feed where none is expected"}},
        DifferenceCase{
            "long_line_window",
            kLong + "\n",
            kLong.substr(0, 120) + "8" + kLong.substr(121) + "\n",
            {"line 1 differs from column 121:",
             "  expected: ...\"" + kLong.substr(70, 100) + "\"...",
             "  actual:   ...\"" + kLong.substr(70, 50) + "8" + kLong.substr(121, 49) + "\"...",
             std::string(66, ' ') + "^"}},
        // a long line that differs near its start: its window starts at
        // column 0, with nothing left out before it
        DifferenceCase{
            "long_line_start",
            kLong + "\n",
            kLong.substr(0, 5) + "X" + kLong.substr(6) + "\n",
            {"line 1 differs from column 6:", "  expected: \"" + kLong.substr(0, 100) + "\"...",
             "  actual:   \"" + kLong.substr(0, 5) + "X" + kLong.substr(6, 94) + "\"...",
             std::string(18, ' ') + "^"}}),
    [](const testing::TestParamInfo<DifferenceCase>& info) { return info.param.name; });

// A killed run's output is compared only as far as it arrived: a line cut
// in the middle is no difference.
TEST(CutOutput, IsComparedAsFarAsItArrived) {
  using factor::check::describe_cut_output;
  const std::string want = "a\n2^2\nb\n";
  EXPECT_EQ(describe_cut_output(want, ""),
            std::vector<std::string>{"nothing had arrived when the run was killed"});
  EXPECT_EQ(describe_cut_output(want, "a\n2^"),
            std::vector<std::string>{
                "cut by the kill: 1 line and part of line 2 had arrived, as expected as far as "
                "they go"});
  EXPECT_EQ(describe_cut_output(want, "a\n"),
            (std::vector<std::string>{
                "cut by the kill: 1 line had arrived, as expected as far as they go",
                "  expected: \"2^2\" (and 1 more line)"}));
  EXPECT_EQ(describe_cut_output(want, "x\n2^"),
            (std::vector<std::string>{std::string("cut by the kill: 1 line and part of line 2 "
                                                  "had arrived, and differ:"),
                                      "line 1 differs:", "  expected: \"a\"", "  actual:   \"x\"",
                                      "             ^"}));
}

TEST(Judge, CountsACaseUnderTheFirstKindThatApplies) {
  const Outcome want{"out\n", "", 0};
  auto kind_of = [&](const Outcome& got) {
    const auto v = factor::check::judge(want, got);
    return v.passed ? std::string("passed") : factor::check::failure_kind_name(v.kind);
  };
  EXPECT_EQ(kind_of({"out\n", "", 0}), "passed");
  EXPECT_EQ(kind_of({"out\n", "", 100}), "wrong status");
  EXPECT_EQ(kind_of({"out\n", "x", 100}), "wrong error message");
  EXPECT_EQ(kind_of({"other\n", "x", 100}), "wrong output");
  Outcome capped{"other\n", "", 0};
  capped.output_capped = true;
  EXPECT_EQ(kind_of(capped), "too much output");
  Outcome crashed{"out\n", "", 0};
  crashed.signal = 11;
  EXPECT_EQ(kind_of(crashed), "crash");
  Outcome late = crashed;
  late.timed_out = true;
  EXPECT_EQ(kind_of(late), "timeout");
  // The limits of a run, told apart from a crash by the helper's reason.
  Outcome big = crashed;
  big.stop = factor::check::RunStop::memory;
  EXPECT_EQ(kind_of(big), "memory limit exceeded");
  Outcome many = crashed;
  many.stop = factor::check::RunStop::processes;
  EXPECT_EQ(kind_of(many), "too many processes");
  Outcome lost{"out\n", "", 0};
  lost.helper_lost = true;
  EXPECT_EQ(kind_of(lost), "crash");
  // Output beyond what was kept differs, though the kept part is equal.
  Outcome longer{"out\n", "", 0};
  longer.out_dropped = 1;
  EXPECT_EQ(kind_of(longer), "wrong output");
}

TEST(CaseTables, NamesAreUniqueAndFitFileNames) {
  for (const auto target : {factor::check::Target::wordfactor, factor::check::Target::longfactor}) {
    std::set<std::string> names;
    auto cases = factor::check::edge_cases(target);
    for (auto& c : factor::check::large_cases(target, 1)) cases.push_back(c);
    for (const auto& c : cases) {
      EXPECT_TRUE(names.insert(c.name).second) << c.name;
      EXPECT_EQ(c.name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_"),
                std::string::npos)
          << c.name;
      EXPECT_EQ(c.description.find('\n'), std::string::npos) << c.name;
    }
    EXPECT_EQ(cases.front().name, "one");
    EXPECT_EQ(cases.back().kind, factor::check::CaseKind::large);
  }
  // The same seed gives the same large instances.
  EXPECT_EQ(factor::check::large_cases(factor::check::Target::longfactor, 9)[0].input,
            factor::check::large_cases(factor::check::Target::longfactor, 9)[0].input);
}

// U+202E and U+2067, which turn the direction of the text after them (in
// chars: a string literal holding them is what a linter rightly refuses).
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
// by code points, not bytes.
TEST(GradingTable, LinesAreWrappedWithinTheirWidth) {
  using factor::check::wrapped;
  EXPECT_EQ(wrapped("one two three four", "  ", "    ", 12),
            (std::vector<std::string>{"  one two", "    three", "    four"}));
  EXPECT_EQ(wrapped("ab \xc5\x99\xc5\x99\xc5\x99\xc5\x99\xc5\x99", "", "", 3),
            (std::vector<std::string>{"ab", "\xc5\x99\xc5\x99\xc5\x99", "\xc5\x99\xc5\x99"}));
  EXPECT_EQ(wrapped("", "  ", "  ", 10), std::vector<std::string>{"  "});
}

// A command line broken only outside its quotes, its words whole: a quoted
// blank ('...', $'...' with an escaped quote, a backslash's blank) joins,
// and a word longer than a line stands alone on one.
TEST(GradingTable, ACommandLineKeepsEachQuotedWordWhole) {
  using factor::check::Wrap;
  using factor::check::wrapped;
  EXPECT_EQ(wrapped("run: factorcheck --cases 'my cases' x", "", "  ", 20, Wrap::command),
            (std::vector<std::string>{"run: factorcheck", "  --cases 'my cases'", "  x"}));
  EXPECT_EQ(wrapped("a $'it\\'s b' c\\ d 'e'\\'' f'", "", "", 3, Wrap::command),
            (std::vector<std::string>{"a", "$'it\\'s b'", "c\\ d", "'e'\\'' f'"}));
  const std::string path = "'" + std::string(30, 'p') + " q'";
  EXPECT_EQ(wrapped("go " + path, "", "  ", 10, Wrap::command),
            (std::vector<std::string>{"go", "  " + path}));
}

// Whether a word of input reads as the number 0 (the terminator): an
// optional sign, then digits that are all zeros (0x10 reads as 0).
bool reads_as_zero(const std::string& word) {
  const std::size_t digits = word[0] == '+' || word[0] == '-' ? 1 : 0;
  const std::size_t end = word.find_first_not_of("0123456789", digits);
  const std::string run = word.substr(digits, end == std::string::npos ? end : end - digits);
  return !run.empty() && run.find_first_not_of('0') == std::string::npos;
}

// Every instance, of every kind, ends at its last number, the only one that
// reads as 0: a 0 inside would cut the instance short. The edge cases
// whose point is what follows the terminator are the exceptions.
TEST(CaseTables, NoInstanceHasAZeroButItsTerminator) {
  const std::set<std::string> past_the_end = {"text_after_terminator"};
  for (const auto target : {factor::check::Target::wordfactor, factor::check::Target::longfactor}) {
    // name, input; the edge cases without a terminator are among them.
    std::vector<std::pair<std::string, std::string>> inputs;
    for (const auto& c : factor::check::edge_cases(target)) inputs.emplace_back(c.name, c.input);
    for (const unsigned seed : {1u, 2u, 3u, 2024u, 4000000000u}) {
      for (const auto& c : factor::check::large_cases(target, seed)) {
        inputs.emplace_back(c.name + " seed " + std::to_string(seed), c.input);
      }
    }
    for (unsigned seed = 0; seed < 300; ++seed) {
      inputs.emplace_back("seed-" + std::to_string(seed),
                          factor::check::generate_instance(target, seed));
    }
    for (const auto& [name, input] : inputs) {
      if (past_the_end.count(name) != 0) continue;
      std::istringstream words(input);
      std::vector<std::string> all;
      for (std::string word; words >> word;) all.push_back(word);
      std::size_t first_zero = 0;
      while (first_zero < all.size() && !reads_as_zero(all[first_zero])) ++first_zero;
      EXPECT_GE(first_zero + 1, all.size())
          << name << ": a 0 at word " << first_zero + 1 << " of " << all.size();
    }
  }
}

// Our answer to input, as the reference run gives it.
Outcome reference_answer(factor::check::Target target, const std::string& input) {
  const testing_support::Captured c =
      target == factor::check::Target::wordfactor
          ? testing_support::capture(input, testing_support::through_stream(factor::solve_words))
          : testing_support::capture(input, testing_support::through_stream(factor::solve_long));
  return {c.out, c.err, c.status};
}

// The open points that each case says it touches are those found in our
// answer to it, and the edge cases touch each point of their program.
TEST(OpenPoints, EveryCaseNamesThePointsFoundInOurAnswer) {
  using factor::check::OpenPoint;
  for (const auto target : {factor::check::Target::wordfactor, factor::check::Target::longfactor}) {
    auto cases = factor::check::edge_cases(target);
    for (auto& c : factor::check::large_cases(target, 3)) cases.push_back(c);
    unsigned all = 0;
    for (const auto& c : cases) {
      const auto accepted =
          factor::check::accepted_answers(target, c.input, reference_answer(target, c.input));
      EXPECT_EQ(accepted.points, c.open_points) << c.name;
      all |= c.open_points;
      if (c.kind == factor::check::CaseKind::large && target == factor::check::Target::longfactor) {
        // within what is fixed: no line over 100 digits
        EXPECT_EQ(c.input.find_first_not_of("0123456789\n"), std::string::npos);
        std::size_t longest = 0, run = 0;
        for (const char ch : c.input) longest = std::max(longest, run = ch == '\n' ? 0 : run + 1);
        EXPECT_LE(longest, 100u) << c.name;
      }
    }
    const unsigned expected = target == factor::check::Target::wordfactor
                                  ? factor::check::bit(OpenPoint::out_of_range) |
                                        factor::check::bit(OpenPoint::factors_and_cofactor)
                                  : factor::check::bit(OpenPoint::long_line) |
                                        factor::check::bit(OpenPoint::factors_and_cofactor) |
                                        factor::check::bit(OpenPoint::one_with_zeros);
    EXPECT_EQ(all, expected);
  }
}

struct AcceptanceCase {
  std::string name;
  factor::check::Target target;
  std::string input;
  Outcome actual;
  std::string verdict;      // "passed" or the kind of failure
  std::string nearest_out;  // the answer the run is compared with
};

class Acceptance : public testing::TestWithParam<AcceptanceCase> {};

TEST_P(Acceptance, AcceptsEachAllowedAnswerOnEachLine) {
  const AcceptanceCase& c = GetParam();
  const Outcome reference = reference_answer(c.target, c.input);
  const auto judged = factor::check::judge_accepting(
      reference, factor::check::accepted_answers(c.target, c.input, reference), c.actual);
  EXPECT_EQ(judged.verdict.passed ? std::string("passed")
                                  : factor::check::failure_kind_name(judged.verdict.kind),
            c.verdict);
  EXPECT_EQ(judged.nearest.out, c.nearest_out);
}

const std::string kHeader = "Prvociselny rozklad cisla ";
const std::string kTwoCofactors = "2000006\n1000003\n3000009\n0\n";
const std::string kTwoCofactorsOurs = kHeader + "2000006 je:\n2 x 1000003\n" + kHeader +
                                      "1000003 je:\n1 x 1000003\n" + kHeader +
                                      "3000009 je:\n3 x 1000003\n";
const std::string kTwoCofactorsMixed = kHeader + "2000006 je:\n2 x 1 x 1000003\n" + kHeader +
                                       "1000003 je:\n1 x 1000003\n" + kHeader +
                                       "3000009 je:\n3 x 1000003\n";
const std::string kLongLine = std::string(101, '1');

INSTANTIATE_TEST_SUITE_P(
    Table, Acceptance,
    testing::Values(
        AcceptanceCase{"ours", factor::check::Target::wordfactor, kTwoCofactors,
                       Outcome{kTwoCofactorsOurs, "", 0}, "passed", kTwoCofactorsOurs},
        AcceptanceCase{"forms_mixed_line_by_line", factor::check::Target::longfactor, kTwoCofactors,
                       Outcome{kTwoCofactorsMixed, "", 0}, "passed", kTwoCofactorsMixed},
        // "1 x 1000003" alone is fixed: no "1 x 1 x 1000003", no bare cofactor
        AcceptanceCase{"no_factor_tail_fixed", factor::check::Target::wordfactor, "1000003\n0\n",
                       Outcome{kHeader + "1000003 je:\n1 x 1 x 1000003\n", "", 0}, "wrong output",
                       kHeader + "1000003 je:\n1 x 1000003\n"},
        // after an other line, a fault is shown against the answer the run chose
        AcceptanceCase{
            "fault_after_other_form", factor::check::Target::wordfactor, kTwoCofactors,
            Outcome{kHeader + "2000006 je:\n2 x 1 x 1000003\n" + kHeader + "1000003 je:\n1000003\n",
                    "", 0},
            "wrong output", kTwoCofactorsMixed},
        AcceptanceCase{"invalid_at_long_line", factor::check::Target::longfactor,
                       "7\n" + kLongLine + "\n0\n",
                       Outcome{kHeader + "7 je:\n7\n", "Error: Chybny vstup!\n", 100}, "passed",
                       kHeader + "7 je:\n7\n"},
        AcceptanceCase{
            "invalid_before_the_long_line", factor::check::Target::longfactor,
            "7\n" + kLongLine + "\n0\n", Outcome{"", "Error: Chybny vstup!\n", 100}, "wrong output",
            kHeader + "7 je:\n7\n" + kHeader + kLongLine + " je:\n1 x " + kLongLine + "\n"},
        AcceptanceCase{"invalid_needs_its_status", factor::check::Target::longfactor,
                       "7\n" + kLongLine + "\n0\n",
                       Outcome{kHeader + "7 je:\n7\n", "Error: Chybny vstup!\n", 0}, "wrong status",
                       kHeader + "7 je:\n7\n"},
        AcceptanceCase{"invalid_beyond_the_word", factor::check::Target::wordfactor,
                       "5 +18446744073709551616 0",
                       Outcome{kHeader + "5 je:\n5\n", "Error: Chybny vstup!\n", 100}, "passed",
                       kHeader + "5 je:\n5\n"},
        // 2^63 - 1 typed as such is fixed
        AcceptanceCase{
            "largest_word_fixed", factor::check::Target::wordfactor, "9223372036854775807 0",
            Outcome{"", "Error: Chybny vstup!\n", 100}, "wrong output",
            kHeader + "9223372036854775807 je:\n7^2 x 73 x 127 x 337 x 92737 x 649657\n"},
        AcceptanceCase{"one_with_zeros_tail", factor::check::Target::longfactor, "001\n0\n",
                       Outcome{kHeader + "001 je:\n1 x 001\n", "", 0}, "passed",
                       kHeader + "001 je:\n1 x 001\n"},
        AcceptanceCase{"one_alone_fixed", factor::check::Target::longfactor, "1\n0\n",
                       Outcome{kHeader + "1 je:\n1 x 1\n", "", 0}, "wrong output",
                       kHeader + "1 je:\n1\n"}),
    [](const testing::TestParamInfo<AcceptanceCase>& info) { return info.param.name; });

}  // namespace

// The steps that straightforward_steps counts from our answer, against the
// steps that the straightforward solver takes on the same input: exactly
// for wordfactor's walk (the primes it visits, the one where it stops
// included); for longfactor within what the count leaves out, the few
// extra passes at each factor itself (a pass more per power divided out).
struct StepsCase {
  std::string name;
  factor::check::Target target;
  std::string input;
  double tolerance;  // relative
};

class StraightforwardSteps : public testing::TestWithParam<StepsCase> {};

TEST_P(StraightforwardSteps, AreTheStepsTheSolverTakes) {
  const StepsCase& c = GetParam();
  const bool word = c.target == factor::check::Target::wordfactor;
  const testing_support::Captured ours = testing_support::capture(
      c.input, testing_support::through_stream(word ? factor::solve_words : factor::solve_long));
  double taken = 0;
  const testing_support::Captured plain =
      testing_support::capture(c.input, [&](std::FILE* in, std::FILE* out, std::FILE* err) {
        return factor::check::solve_straightforward(c.target, in, out, err, taken);
      });
  ASSERT_EQ(plain.out, ours.out);  // the same answers, so the count may read ours
  const double counted = factor::check::straightforward_steps(c.target, ours.out);
  EXPECT_NEAR(counted, taken, c.tolerance * taken) << c.input;
}

using factor::check::Target;
INSTANTIATE_TEST_SUITE_P(
    Table, StraightforwardSteps,
    testing::Values(
        StepsCase{"word_terminator_only", Target::wordfactor, "0\n", 0},
        StepsCase{"word_one", Target::wordfactor, "1\n0\n", 0},
        StepsCase{"word_two", Target::wordfactor, "2\n0\n", 0},
        StepsCase{"word_small", Target::wordfactor, "12\n360\n1024\n999999\n1000000\n0\n", 0},
        StepsCase{"word_last_table_prime", Target::wordfactor, "999983\n999966000289\n0\n", 0},
        StepsCase{"word_cofactor", Target::wordfactor, "1000003\n2000006\n0\n", 0},
        StepsCase{"word_top",  // 2^63 - 1 = 7^2 x 73 x 127 x 337 x 92737 x 649657, and below
                  Target::wordfactor, "9223372036854775807\n9223372036854775806\n0\n", 0},
        StepsCase{"word_saturated",  // 2^63 and 2^64 - 1 read as 2^63 - 1
                  Target::wordfactor, "9223372036854775808\n18446744073709551615\n0\n", 0},
        StepsCase{"word_invalid_after", Target::wordfactor, "6\n-1\n", 0},
        StepsCase{"long_two", Target::longfactor, "2\n0\n", 1e-5},
        StepsCase{"long_prime_above", Target::longfactor, "1000003\n0\n", 0},
        StepsCase{"long_leading_zeros", Target::longfactor, "0001000003\n00012\n0\n", 1e-5},
        StepsCase{"long_top_words",  // 2^64 - 1 = 3 x 5 x 17 x 257 x 641 x 65537 x 6700417
                  Target::longfactor, "18446744073709551615\n18446744073709551616\n0\n", 1e-4},
        StepsCase{"long_cofactor",  // 999983 x 1000003 and 2^10 x 10^20 + 7
                  Target::longfactor, "999985999949\n102400000000000000000007\n0\n", 1e-4}),
    [](const testing::TestParamInfo<StepsCase>& info) { return info.param.name; });
