// The verdict of a run (judge) and the account of where two outputs first
// part: the first differing line with its caret, control bytes made visible,
// a killed run's output compared as far as it arrived.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comparison.hpp"

namespace {

using factor::check::describe_difference;
using factor::check::Outcome;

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
        // one character and many: the noun agrees with its count
        DifferenceCase{"one_character",
                       "a\n",
                       "ab\n",
                       {"line 1 differs:", "  expected: \"a\"", "  actual:   \"ab\"",
                        "              ^  (expected 1 character, actual 2)"}},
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
        // DEL, which a terminal shows as nothing: "1~\x7f" would look like
        // "1~" (and '~', the last byte shown as it is, stays itself)
        DifferenceCase{"delete_byte",
                       "1~\n",
                       "1~\x7f\n",
                       {"line 1 differs:", "  expected: \"1~\"", "  actual:   \"1~\\x7f\"",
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
             std::string(18, ' ') + "^"}},
        // within half the window from the start, the window still starts at 0
        DifferenceCase{
            "long_line_within_half_window",
            kLong + "\n",
            kLong.substr(0, 40) + "X" + kLong.substr(41) + "\n",
            {"line 1 differs from column 41:", "  expected: \"" + kLong.substr(0, 100) + "\"...",
             "  actual:   \"" + kLong.substr(0, 40) + "X" + kLong.substr(41, 59) + "\"...",
             std::string(53, ' ') + "^"}}),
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
  EXPECT_TRUE(factor::check::judge(want, lost).status_differs);  // its status is no report
  // Output beyond what was kept differs, though the kept part is equal.
  Outcome longer{"out\n", "", 0};
  longer.out_dropped = 1;
  EXPECT_EQ(kind_of(longer), "wrong output");
}

}  // namespace
