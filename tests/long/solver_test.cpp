// longfactor's solver loop: reports as typed, where it stops, and the
// digit model's reports on long inputs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decimal_product.hpp"
#include "long_support.hpp"
#include "stream_capture.hpp"
#include "test_names.hpp"

using testing_support::Captured;

namespace {

using namespace long_testing;

// Whole input texts go through fast_solve, and the captured output, error text and status are held
// against literals, against plain_solve, or both. A table covers single numbers, a list of runs
// covers how the loop ends, and one long run joins every line of long_inputs.
struct SolveCase {
  std::string line;
  std::string factor_line;
};

class LongSolve : public testing::TestWithParam<SolveCase> {};

TEST_P(LongSolve, ReportsTheLineAsTyped) {
  const SolveCase& c = GetParam();
  const std::string input = c.line + "\n0\n";
  const Captured got = fast_solve(input);
  EXPECT_EQ(got.out, "Prvociselny rozklad cisla " + c.line + " je:\n" + c.factor_line + "\n");
  EXPECT_EQ(got.err, "");
  EXPECT_EQ(got.status, 0);
  EXPECT_EQ(got, plain_solve(input));
}

// A cofactor is printed unsplit: 1000006000009 is 1000003 squared, yet its line is "1 x
// 1000006000009". The leading 1 appears only when no smaller prime was found, so 2000006 gives "2
// x 1000003". Leading zeros survive in such a cofactor (0001000003) but not in a found prime (02
// gives 2).
INSTANTIATE_TEST_SUITE_P(
    Table, LongSolve,
    testing::Values(
        SolveCase{"1", "1"}, SolveCase{"01", "1"}, SolveCase{"001", "1"}, SolveCase{"02", "2"},
        SolveCase{"007", "7"}, SolveCase{"1024", "2^10"}, SolveCase{"360", "2^3 x 3^2 x 5"},
        SolveCase{"999999", "3^3 x 7 x 11 x 13 x 37"}, SolveCase{"1000000", "2^6 x 5^6"},
        SolveCase{"999983", "999983"}, SolveCase{"1999966", "2 x 999983"},
        SolveCase{"1000003", "1 x 1000003"}, SolveCase{"0001000003", "1 x 0001000003"},
        SolveCase{"2000006", "2 x 1000003"}, SolveCase{"1000006000009", "1 x 1000006000009"},
        SolveCase{power_of_ten(99), "2^99 x 5^99"}, SolveCase{"18446744073709551616", "2^64"},
        SolveCase{"18446744073709551617", "274177 x 67280421310721"},
        SolveCase{"340282366920938463463374607431768211457",
                  "1 x 340282366920938463463374607431768211457"},
        // 3^500 is divided out by the smallest primes' first batch, and
        // 547^2 is left for the word kernel, which must start at 547.
        SolveCase{factor::decimal_product(power(3, 500), 547ULL * 547), "3^500 x 547^2"}),
    [](const testing::TestParamInfo<SolveCase>& info) {
      return testing_support::readable_name(info.index, info.param.line);
    });

TEST(LongSolve, StopsAtZeroOrTheFirstInvalidLine) {
  struct Run {
    std::string input;
    std::string out;
    int status;
  };
  const std::string report12 = "Prvociselny rozklad cisla 12 je:\n2^2 x 3\n";
  // Nothing after a zero line counts, so "0\nabc" ends with status 0, but a zero without its
  // newline is invalid. Reports printed before a bad line stay in the output.
  for (const Run& run :
       {Run{"0\n", "", 0}, Run{"00\n", "", 0}, Run{"000\nabc\n", "", 0}, Run{"0\nabc", "", 0},
        Run{"12\n0\n", report12, 0}, Run{"12\n\n", report12, 100}, Run{"12\n12a\n", report12, 100},
        Run{"12\n 5\n", report12, 100}, Run{"12\n+5\n", report12, 100},
        Run{"12\n5 7\n", report12, 100}, Run{"12\r\n0\n", "", 100}, Run{"12\n", report12, 100},
        Run{"0", "", 100}, Run{"", "", 100},
        Run{"1\n", "Prvociselny rozklad cisla 1 je:\n1\n", 100}}) {
    const Captured got = fast_solve(run.input);
    EXPECT_EQ(got.out, run.out) << run.input;
    EXPECT_EQ(got.status, run.status) << run.input;
    EXPECT_EQ(got.err, run.status == 100 ? "Error: Chybny vstup!\n" : "") << run.input;
  }
}

TEST(LongSolve, AgreesWithTheDigitModel) {
  std::string input;
  // All lines share one run, so a zero or invalid line among them would cut the comparison short.
  for (const std::string& line : long_inputs()) input += line + '\n';
  input += "0\n";
  const Captured fast = fast_solve(input);
  ASSERT_EQ(fast.status, 0);
  EXPECT_EQ(fast.out, plain_solve(input, primes()).out);
}

}  // namespace
