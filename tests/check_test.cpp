// factorcheck's pure parts: the verdict of a run, the account of where two
// outputs first part, visible bytes, and the case tables.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "check_cases.hpp"
#include "comparison.hpp"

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
                       {"line 2 differs:", "  expected: \"2^2\"", "  actual:   \"2**2\""}},
        DifferenceCase{
            "control_bytes",
            "12\n",
            std::string("12\r\t\0\xc3\n", 6),
            {"line 1 differs:", "  expected: \"12\"", "  actual:   \"12\\r\\t\\x00\\xc3\""}},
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
             "  actual:   ...\"" + kLong.substr(70, 50) + "8" + kLong.substr(121, 49) + "\"..."}}),
    [](const testing::TestParamInfo<DifferenceCase>& info) { return info.param.name; });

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

}  // namespace
