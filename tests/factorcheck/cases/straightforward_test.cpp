// The steps that straightforward_steps counts from our answer, against the
// steps that the straightforward solver takes on the same input: exactly
// for wordfactor's walk (the primes it visits, the one where it stops
// included); for longfactor within what the count leaves out, the few
// extra passes at each factor itself (a pass more per power divided out).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "long_solver.hpp"
#include "straightforward.hpp"
#include "stream_capture.hpp"
#include "word_solver.hpp"

namespace {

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

}  // namespace
