// Points: the score over a table of passes and weights, with the rounding
// down to the hundredth at its edges, and the weights as --weights takes them.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "points.hpp"

namespace {

using factor::check::kCaseKinds;
using factor::check::Score;
using factor::check::Weights;
using Counts = std::array<std::size_t, kCaseKinds>;

struct ScoreCase {
  const char* name;
  Weights weights;
  Counts passed, cases;
  long long hundredths, max_hundredths;
};

class Scores : public testing::TestWithParam<ScoreCase> {};

TEST_P(Scores, AreEachGroupsShareRoundedDown) {
  const ScoreCase& c = GetParam();
  const Score s = factor::check::score_of(c.weights, c.passed, c.cases);
  EXPECT_EQ(s.hundredths, c.hundredths);
  EXPECT_EQ(s.max_hundredths, c.max_hundredths);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Scores,
    testing::Values(ScoreCase{"all_passed", {}, {30, 300, 2}, {30, 300, 2}, 10000, 10000},
                    ScoreCase{"none_passed", {}, {0, 0, 0}, {30, 300, 2}, 0, 10000},
                    ScoreCase{"half_of_each", {}, {15, 150, 1}, {30, 300, 2}, 5000, 10000},
                    // 50 * 299 / 300 = 49.8333...: 49.83, never rounded up to the whole 50
                    ScoreCase{"one_short", {}, {30, 299, 2}, {30, 300, 2}, 9983, 10000},
                    // 20 * 2 / 3 = 13.3333... and 30 * 2 / 3 = 20 exactly
                    ScoreCase{"thirds", {{30, 0, 20}}, {2, 0, 2}, {3, 1, 3}, 2000 + 1333, 5000},
                    // 1 * 1 / 300 = 0.00333...: below a hundredth gives 0
                    ScoreCase{"below_a_hundredth", {{0, 1, 0}}, {30, 1, 2}, {30, 300, 2}, 0, 100},
                    // 1 * 3 / 300 = 0.01 exactly: the edge itself counts
                    ScoreCase{"exactly_a_hundredth", {{0, 1, 0}}, {0, 3, 0}, {30, 300, 2}, 1, 100},
                    // a group without cases (one case by --case) is left out of the most
                    ScoreCase{"group_without_cases", {}, {1, 0, 0}, {1, 0, 0}, 3000, 3000},
                    ScoreCase{"largest_weights",
                              {{10000, 10000, 10000}},
                              {999999, 1, 0},
                              {1000000, 1, 1},
                              999999 + 1000000,  // 9999.99 and the whole 10000
                              3000000}),
    [](const testing::TestParamInfo<ScoreCase>& info) { return info.param.name; });

TEST(Points, TextHasTwoPlaces) {
  EXPECT_EQ(factor::check::points_text(0), "0.00");
  EXPECT_EQ(factor::check::points_text(5), "0.05");
  EXPECT_EQ(factor::check::points_text(9983), "99.83");
  EXPECT_EQ(factor::check::points_text(3000000), "30000.00");
}

TEST(Points, WeightsAreThreeWholeNumbersNotAllZero) {
  Weights w;
  ASSERT_TRUE(factor::check::parse_weights("0,0,1", w));
  EXPECT_EQ(factor::check::weights_text(w), "0,0,1");
  ASSERT_TRUE(factor::check::parse_weights("10000,10000,10000", w));
  EXPECT_EQ(w.of[2], 10000u);
  for (const char* refused : {"", "0,0,0", "1,2", "1,2,3,4", "1,,3", "1,2,10001", "-1,2,3",
                              "1, 2,3", "1,2,3,", "a,b,c", "4294967297,0,0"}) {
    EXPECT_FALSE(factor::check::parse_weights(refused, w)) << refused;
  }
}

}  // namespace
