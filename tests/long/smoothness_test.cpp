// The generator's acceptance test and its criterion: the codes at every
// boundary, the digit model, the criterion against the test, where it
// resumes after the smallest primes, and its squarings.
#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "decimal_number.hpp"
#include "decimal_product.hpp"
#include "long_support.hpp"
#include "long_trial_division.hpp"
#include "natural.hpp"
#include "plain_long_model.hpp"
#include "prime_groups.hpp"
#include "prime_table.hpp"
#include "primorial_smoothness.hpp"
#include "smoothness.hpp"

using factor::DecimalNumber;

namespace {

using namespace long_testing;

TEST(Smoothness, CodesAtEveryBoundary) {
  struct Case {
    const char* text;
    int code;
  };
  for (const Case& c : {Case{"", 100},
                        Case{"x12", 100},
                        Case{"-5", 100},
                        Case{"12a", 0},
                        Case{"0", 13},
                        Case{"000", 13},
                        Case{"1", 0},
                        Case{"2", 0},
                        Case{"999983", 0},
                        Case{"1000000", 0},
                        Case{"999966000289", 0},
                        Case{"1000003", 103},
                        Case{"2000006", 103},
                        Case{"9999991", 103},
                        Case{"10000019", 102},
                        Case{"1000006000009", 102},
                        Case{"00000001", 102},
                        Case{"0000001", 0},
                        Case{"01", 0},
                        Case{"01000003", 102},
                        Case{"1000001", 0}}) {
    EXPECT_EQ(factor::test(c.text), c.code) << c.text;
    EXPECT_EQ(model::test(c.text), c.code) << c.text;
  }
  struct Max {
    const char* digits;
    int code;
  };
  for (const Max& m : {Max{"1000000", 0}, Max{"1000001", 103}, Max{"9999999", 103},
                       Max{"10000000", 102}, Max{"00000000", 102}, Max{"0000005", 0}}) {
    EXPECT_EQ(factor::test_max(parsed(m.digits)), m.code) << m.digits;
  }
  DecimalNumber none;
  none.parse("");
  EXPECT_EQ(factor::test_max(none), 0);
}

TEST(Smoothness, AgreesWithTheDigitModel) {
  std::mt19937_64 random(99);
  std::vector<std::string> texts = long_inputs();
  for (int i = 0; i < 100; ++i) {
    std::string t = random_digits(random, 1 + random() % 14, true);
    if (i % 5 == 0) t += "x7";
    texts.push_back(t);
  }
  for (const std::string& text : texts) {
    ASSERT_EQ(bounded_test(text), model::test(text.c_str(), primes())) << text;
  }
}

// Numbers of two to six limbs on both sides of smoothness: the limits of
// each size; the highest powers of 3 that fit, which the smallest primes'
// batches divide out before the criterion runs (its squarings are tested on
// such powers directly, below), and of 999983 and 999979, which fill the
// criterion with one prime of the top of the table; powers of two, which
// leave one limb or nothing after the factors 2; products of primes from
// the top of the table or from anywhere, alone and times a prime above
// 1,000,000.
std::vector<std::string> criterion_inputs() {
  std::mt19937_64 random(7);
  std::vector<std::string> inputs;
  for (int limbs = 2; limbs <= 6; ++limbs) {
    const int bits = 64 * limbs;
    for (int plus : {-1, 1}) inputs.push_back(power_of_two(bits, plus));
    for (int plus : {-1, 0, 1}) inputs.push_back(power_of_two(bits - 64, plus));
    inputs.push_back(power_of_two(bits - 1, 0));
    for (std::uint64_t p : {3u, 999983u, 999979u}) {
      const std::string power = largest_power_below(p, bits);
      inputs.push_back(power);
      inputs.push_back(factor::decimal_product(power, 2));
      inputs.push_back(factor::decimal_product(power, 1000003));
    }
  }
  const std::uint64_t above[] = {1000003, 1000033, 4294967291ULL, 18446744073709551557ULL};
  for (int i = 0; i < 300; ++i) {
    std::string product = "1";
    const int bits = 64 + static_cast<int>(random() % (6 * 64 - 64 - 32));
    int have = 0;
    while (have < bits) {
      const std::uint64_t p = i % 2 == 0 ? primes()[primes().size() - 1 - random() % 3000]
                                         : primes()[random() % primes().size()];
      product = factor::decimal_product(product, p);
      have += static_cast<int>(std::bit_width(p));
    }
    inputs.push_back(product);
    inputs.push_back(factor::decimal_product(product, above[random() % std::size(above)]));
  }
  return inputs;
}

TEST(Smoothness, AcceptsExactlyWhatTheTestAccepts) {
  std::mt19937_64 random(5);
  std::vector<std::string> texts = criterion_inputs();
  const std::vector<std::string> more = long_inputs();
  texts.insert(texts.end(), more.begin(), more.end());
  // The generator's candidates: 12 to 98 digits, no leading zero.
  for (int i = 0; i < 300; ++i) texts.push_back(random_digits(random, 12 + random() % 87, false));
  // Texts that test refuses or that only it sees: leading zeros, a tail,
  // zero, one.
  const std::size_t plain = texts.size();
  for (std::size_t i = 0; i < plain; i += 7) {
    texts.push_back("000" + texts[i]);
    texts.push_back(texts[i] + "x1");
  }
  for (const char* t : {"", "x", "0", "00000000000000000000000", "1", "0000001", "00000001",
                        "000000000000000000000001", "18446744073709551616", "18446744073709551615"})
    texts.push_back(t);
  // The smallest primes' groups end where their comment says.
  EXPECT_EQ(factor::build_prime_table()[factor::prime_groups()[factor::kSmallGroups].first],
            10271u);
  int smooth = 0;
  for (const std::string& text : texts) {
    const int code = bounded_test(text);
    ASSERT_EQ(factor::accepts(text.c_str()), code == factor::kSmooth) << text;
    smooth += code == factor::kSmooth;
  }
  // Both sides are well represented.
  EXPECT_GT(smooth, 300);
  EXPECT_GT(static_cast<int>(texts.size()) - smooth, 300);
  // And the test itself agrees with the digit model on a sample of the new inputs.
  const std::vector<std::string> sample = criterion_inputs();
  for (std::size_t i = 0; i < sample.size(); i += 61)
    ASSERT_EQ(factor::test(sample[i].c_str()), model::test(sample[i].c_str(), primes()))
        << sample[i];
}

// The generator's criterion on the same kind of numbers, of two to six
// limbs: it must resume at group b itself.
TEST(Smoothness, CriterionResumesAfterTheSmallestPrimesAtEveryBoundary) {
  for (const std::vector<factor::PrimePower>& factors : resume_cases(2)) {
    const std::string text = product_of(factors);
    const std::size_t limbs = factor::Natural::from_digits(text).size();
    ASSERT_GE(limbs, factor::kCriterionMinLimbs);
    ASSERT_LE(limbs, factor::kCriterionMaxLimbs);
    EXPECT_TRUE(factor::accepts(text.c_str())) << text;
    EXPECT_EQ(factor::test(text.c_str()), factor::kSmooth) << text;
  }
}

// The criterion itself takes any odd number of its sizes, and the highest
// power of 3 that fits has the highest exponent: 3^80 of two limbs needs
// P's remainder squared seven times (2^7 >= 80 > 2^6), 3^161 of four limbs
// eight times. The same powers times a prime above 1,000,000 are not smooth.
TEST(Smoothness, CriterionOnTheHighestPowersOfEachSize) {
  for (std::size_t limbs = factor::kCriterionMinLimbs; limbs <= factor::kCriterionMaxLimbs;
       ++limbs) {
    const int bits = static_cast<int>(64 * limbs);
    for (const std::uint64_t p : {3u, 5u, 7u, 10271u, 999983u}) {
      const std::pair<std::string, bool> cases[] = {
          {largest_power_below(p, bits), true},
          {factor::decimal_product(largest_power_below(p, bits - 20), 1000003), false}};
      for (const auto& [text, smooth] : cases) {
        const factor::Natural n = factor::Natural::from_digits(text);
        ASSERT_EQ(n.size(), limbs) << text;
        EXPECT_EQ(factor::odd_is_smooth(n.limbs()), smooth) << text;
        EXPECT_EQ(factor::odd_is_smooth_by_rows(n.limbs()), smooth) << text << ", by rows";
      }
    }
  }
  EXPECT_EQ(largest_power_below(3, 128), power(3, 80));
}

// The criterion, by the fold and by the rows, at the limits of its limbs
// against the groups' trial division: every limb 2^64 - 1, the least odd
// number of each size, a top limb of 1 over limbs of 2^64 - 1, products of
// the first primes and of the last ones (where a segment's remainder is 0
// and the rows may end on n itself), and those times 1,000,003.
TEST(Smoothness, CriterionAtTheLimitsOfItsLimbs) {
  const auto primes = factor::build_prime_table();
  for (std::size_t limbs = factor::kCriterionMinLimbs; limbs <= factor::kCriterionMaxLimbs;
       ++limbs) {
    std::vector<factor::Natural> numbers;
    numbers.push_back(factor::Natural::from_limbs(std::vector<std::uint64_t>(limbs, UINT64_MAX)));
    std::vector<std::uint64_t> least(limbs, 0);
    least[0] = 1;
    least.back() = 1;
    numbers.push_back(factor::Natural::from_limbs(least));
    std::vector<std::uint64_t> top_one(limbs, UINT64_MAX);
    top_one.back() = 1;
    numbers.push_back(factor::Natural::from_limbs(top_one));
    for (const bool last : {false, true}) {
      factor::Natural smooth(1);
      for (std::size_t k = last ? primes.size() - 1 : 1; smooth.size() < limbs; last ? --k : ++k) {
        const factor::Natural next = times(smooth, primes[k]);
        if (next.size() > limbs) break;
        smooth = next;
      }
      if (smooth.size() == limbs) numbers.push_back(smooth);
      const factor::Natural rough = times(smooth, 1000003);
      if (rough.size() == limbs) numbers.push_back(rough);
    }
    for (const factor::Natural& n : numbers) {
      ASSERT_EQ(n.size(), limbs);
      std::vector<factor::PrimePower> factors;
      const factor::Natural rest = factor::trial_divide_long_by_groups(n, factors);
      const bool smooth = rest.size() == 1 && rest.low() == 1;
      const std::string text = n.to_decimal();
      EXPECT_EQ(factor::odd_is_smooth(n.limbs()), smooth) << text;
      EXPECT_EQ(factor::odd_is_smooth_by_rows(n.limbs()), smooth) << text << ", by rows";
    }
  }
}

// The generator's criterion against the test itself on smooth numbers of
// primes above the smallest ones (which the criterion divides out before
// the fold), of every bit length from 65 to 384 in steps of 7, so that the
// fold sees every count of pieces at every size the candidates have; and the
// same times a prime above 1,000,000.
TEST(Smoothness, CriterionAtEveryCountOfPieces) {
  const auto primes = factor::build_prime_table();
  const auto first = static_cast<std::size_t>(
      std::lower_bound(primes.begin(), primes.end(), 10271u) - primes.begin());
  std::mt19937_64 random(53);
  for (std::size_t bits = 65; bits <= 384; bits += 7) {
    factor::Natural smooth(1);
    while (bit_length(smooth) < bits)
      smooth = times(smooth, primes[first + random() % (primes.size() - first)]);
    const std::string text = smooth.to_decimal();
    const std::string not_smooth = times(smooth, 1000003).to_decimal();
    EXPECT_TRUE(factor::accepts(text.c_str())) << text;
    EXPECT_EQ(factor::test(text.c_str()), 0) << text;
    EXPECT_FALSE(factor::accepts(not_smooth.c_str())) << not_smooth;
    EXPECT_NE(factor::test(not_smooth.c_str()), 0) << not_smooth;
  }
}

}  // namespace
