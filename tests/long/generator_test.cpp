// The long generator: scripted draws, one number, and random instances
// against the digit model's generator and the solver.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "deadline.hpp"
#include "long_generator.hpp"
#include "long_support.hpp"
#include "plain_long_model.hpp"
#include "scripted_random.hpp"
#include "stream_capture.hpp"

using testing_support::capture;
using testing_support::Captured;
using testing_support::ScriptedRandom;

namespace {

using namespace long_testing;

// Draws that make the given candidate: its length, first digit, the rest.
void script_candidate(std::vector<int>& draws, const std::string& candidate) {
  // Length draw, offset from the shortest length of 12. Adding 87 * 3 leaves the remainder modulo
  // 87 unchanged, so the draw also exercises the reduction: 98 digits give 86 + 261 = 347, and 347
  // mod 87 is 86 again.
  draws.push_back(static_cast<int>(candidate.size()) - 12 + 87 * 3);
  // The first digit runs from 1 to 9, so it is drawn modulo 9 from '1': a '3' becomes 2 + 45 = 47,
  // which leaves 2.
  draws.push_back(candidate[0] - '1' + 9 * 5);
  for (std::size_t i = 1; i < candidate.size(); ++i) draws.push_back(candidate[i] - '0' + 10 * 7);
}

// The generator under a time limit of its own: its criterion runs the
// kernels.
Captured generated(factor::RandomSource& random) {
  return testing_support::within_limit("generate_long", [&] {
    return capture("", [&](std::FILE*, std::FILE* out, std::FILE* err) {
      factor::generate_long(random, out, err);
      // A constant status, so comparing this result with the model's turns on what the two wrote.
      return 0;
    });
  });
}

TEST(LongGenerator, ReplaysAScriptedInstanceAndTrail) {
  const std::string rejected_long = std::string(97, '7') + "1";  // 98 digits
  const std::string accepted_short = "100000000000";             // 2^11 * 5^11
  const std::string accepted = "360000000000000";                // smooth, 15 digits
  // The script depends on this rejection: if the number passed, the later draws would be read out
  // of step.
  ASSERT_NE(model::test(rejected_long.c_str(), primes()), 0);
  // 56 leaves 1 modulo 5, and the count is one more than that.
  std::vector<int> draws = {1 + 5 * 11};  // two numbers
  script_candidate(draws, rejected_long);
  script_candidate(draws, rejected_long);
  script_candidate(draws, accepted_short);
  script_candidate(draws, accepted);
  ScriptedRandom fast_random(draws);
  const Captured fast = generated(fast_random);
  EXPECT_EQ(fast.out, accepted_short + "\n" + accepted + "\n0\n");
  // One dot for each candidate tried, then the running number once one is accepted: two rejections
  // and the first acceptance give "...1", the next ".2".
  EXPECT_EQ(fast.err, "Generate 2 possibly large numbers...1.2\n");
  EXPECT_EQ(fast_random.taken(), draws.size());

  // A fresh source, since the first has used up its draws.
  ScriptedRandom plain_random(draws);
  EXPECT_EQ(fast, capture("", [&](std::FILE*, std::FILE* out, std::FILE* err) {
              model::generate_long(plain_random, out, err, primes());
              return 0;
            }));
}

TEST(LongGenerator, OneNumberIsSingular) {
  // 999983999983 = 999983 x 1000001 = 999983 x 101 x 9901 is smooth: the
  // first candidate is taken, and no further draw is made.
  std::vector<int> draws = {5};
  script_candidate(draws, "999983999983");
  ScriptedRandom random(draws);
  const Captured got = generated(random);
  EXPECT_EQ(got.out, "999983999983\n0\n");
  EXPECT_EQ(got.err, "Generate 1 possibly large number.1\n");
  EXPECT_EQ(random.taken(), draws.size());
}

TEST(LongGenerator, RandomInstancesMatchTheModelAndSolveCompletely) {
  std::mt19937 engine(11);
  for (int run = 0; run < 20; ++run) {
    // A candidate takes at most 99 draws (its length and 98 digits), so this is enough for 2,020
    // of the longest.
    std::vector<int> draws(200000);
    // The shift leaves 31 bits, which fit a non-negative int.
    for (int& d : draws) d = static_cast<int>(engine() >> 1);
    ScriptedRandom random(draws);
    const Captured instance = generated(random);
    const Captured solved = fast_solve(instance.out);
    ASSERT_EQ(solved.status, 0) << instance.out;
    ASSERT_EQ(solved.out.find("\n1 x "), std::string::npos) << solved.out;
    std::size_t numbers = 0;
    // Relies on a newline after every line, the closing "0" included: end + 1 then lands on size()
    // and ends the loop.
    for (std::size_t start = 0; start < instance.out.size();) {
      const std::size_t end = instance.out.find('\n', start);
      const std::string line = instance.out.substr(start, end - start);
      if (line != "0") {
        EXPECT_GE(line.size(), 12u);
        EXPECT_LE(line.size(), 98u);
        EXPECT_NE(line[0], '0');
        ++numbers;
      }
      start = end + 1;
    }
    EXPECT_GE(numbers, 1u);
    EXPECT_LE(numbers, 5u);
    const std::size_t dots =
        static_cast<std::size_t>(std::count(instance.err.begin(), instance.err.end(), '.'));
    // Rejected candidates add dots without adding numbers, hence a lower bound only.
    EXPECT_GE(dots, numbers);
    if (run < 3) {
      // Starts again from the first draw, so the model sees the same sequence.
      ScriptedRandom replay(draws);
      EXPECT_EQ(instance, capture("", [&](std::FILE*, std::FILE* out, std::FILE* err) {
                  model::generate_long(replay, out, err, primes());
                  return 0;
                }));
    }
  }
}

}  // namespace
