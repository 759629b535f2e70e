// The whole difference (--case): Myers' shortest edit script as hunks,
// every differing line shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "whole_difference.hpp"

namespace {

// One row of the table. The name becomes the test's name, so it must be unique and hold only
// letters, digits and underscores.
struct WholeCase {
  std::string name;
  std::string expected;
  std::string actual;
  // The complete result in order, hunk headers included; empty when the two texts are equal.
  std::vector<std::string> lines;
};

class WholeDifference : public testing::TestWithParam<WholeCase> {};

TEST_P(WholeDifference, ShowsEveryDifferingLine) {
  EXPECT_EQ(factor::check::whole_difference(GetParam().expected, GetParam().actual),
            GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WholeDifference,
    testing::Values(WholeCase{"equal", "a\nb\n", "a\nb\n", {}},
                    WholeCase{"two_changes",
                              "a\nb\nc\nd\ne\n",
                              "a\nB\nc\nd\nE\n",
                              {"@@ expected line 2, actual line 2 @@", "- \"b\"", "+ \"B\"",
                               "@@ expected line 5, actual line 5 @@", "- \"e\"", "+ \"E\""}},
                    WholeCase{"a_line_missing_keeps_the_rest_aligned",
                              "h1\nf1\nh2\nf2\nh3\nf3\n",
                              "h1\nf1\nf2\nh3\nf3\n",
                              {"@@ expected line 3, actual line 3 @@", "- \"h2\""}},
                    WholeCase{"lines_added_at_the_end",
                              "a\n",
                              "a\nb\nc\n",
                              {"@@ expected line 2, actual line 2 @@", "+ \"b\"", "+ \"c\""}},
                    WholeCase{"everything_from_nothing",
                              "",
                              "x\n",
                              {"@@ expected line 1, actual line 1 @@", "+ \"x\""}},
                    WholeCase{"last_line_feed",
                              "a\nb\n",
                              "a\nb",
                              {"@@ expected line 2, actual line 2 @@", "- \"b\"",
                               "+ \"b\" (no line feed)"}},
                    WholeCase{"control_bytes_visible",
                              "12\n",
                              "12\r\n",
                              {"@@ expected line 1, actual line 1 @@", "- \"12\"", "+ \"12\\r\""}}),
    [](const testing::TestParamInfo<WholeCase>& info) { return info.param.name; });

// The prefixes leave no line in common, so an edit script needs kMaxEdits deletions and kMaxEdits
// insertions, twice the limit.
TEST(WholeDifference, OutputsFarApartAreComparedLineByLine) {
  std::string expected, actual;
  for (std::size_t i = 0; i < factor::check::kMaxEdits; ++i) {
    const std::string number = std::to_string(i);
    expected.append("e").append(number).append("\n");
    actual.append("a").append(number).append("\n");
  }
  const std::vector<std::string> lines = factor::check::whole_difference(expected, actual);
  // A note, one header, then two lines per pair. Asserted, since the indexing below needs these
  // elements.
  ASSERT_EQ(lines.size(), 2 + 2 * factor::check::kMaxEdits);
  EXPECT_EQ(lines[0].substr(0, 10), "(more than");
  EXPECT_EQ(lines[1], "@@ expected line 1, actual line 1 @@");
  EXPECT_EQ(lines[2], "- \"e0\"");
  // Each expected line is followed at once by its counterpart; with all deletions first, "e1"
  // would stand here.
  EXPECT_EQ(lines[3], "+ \"a0\"");
  // Numbers start at 0, so this holds only while kMaxEdits is 1000; changing the limit means
  // changing this text.
  EXPECT_EQ(lines.back(), "+ \"a999\"");
}

}  // namespace
