// The long trial division: the groups' table, the primorial's remainder
// and its gcd, the kernel against the groups alone, and where the word
// kernel resumes after the smallest primes.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "decimal_product.hpp"
#include "long_support.hpp"
#include "long_trial_division.hpp"
#include "natural.hpp"
#include "prime_groups.hpp"
#include "prime_table.hpp"
#include "primorial_remainder_x86_avx2.hpp"
#include "word_arithmetic.hpp"

namespace {

using namespace long_testing;

TEST(PrimeGroups, CoverTheOddPrimesWithExactProducts) {
  const auto primes = factor::build_prime_table();
  std::size_t next = 1;
  for (const factor::PrimeGroup& group : factor::prime_groups()) {
    ASSERT_EQ(group.first, next);
    factor::uint128 product = 1;
    for (std::size_t k = group.first; k < group.first + group.count; ++k) product *= primes[k];
    ASSERT_EQ(product, group.modulus);
    ASSERT_EQ(group.modulus * group.inverse, 1u);
    next = group.first + group.count;
  }
  EXPECT_EQ(next, primes.size());
}

// The primes below 1,000,000 that divide n, each once, as the groups find
// them, multiplied out in decimal (for the vector residue's test alone).
[[maybe_unused]] std::string small_primes_product(const factor::Natural& n) {
  std::vector<factor::PrimePower> factors;
  factor::trial_divide_long_by_groups(n, factors);
  std::string product = "1";
  for (const factor::PrimePower& f : factors) {
    if (f.prime != 2) product = factor::decimal_product(product, f.prime);
  }
  return product;
}

// Numbers from two limbs up to the longest the lanes take, made odd, times
// chosen primes: gcd(n, remainder) must hold exactly the odd primes below
// 1,000,000 that divide n, each once.
TEST(PrimorialRemainder, GcdHoldsEachSmallPrimeOnce) {
#if FACTOR_X86_AVX2
  if (!factor::x86_avx2_available()) GTEST_SKIP() << "the processor has no AVX2";
  std::mt19937_64 random(23);
  const std::size_t lengths[] = {21, 39, 300, 1000, 3000, 31000};
  for (int round = 0; round < 30; ++round) {
    std::string text = random_digits(random, lengths[round % std::size(lengths)], false);
    text.back() = static_cast<char>('1' + 2 * (random() % 5));  // odd
    if (round % 3 != 0) {
      for (int k = 0; k < 1 + round % 5; ++k) {
        const std::uint64_t p =
            k % 2 == 0 ? static_cast<std::uint64_t>(primes()[primes().size() - 1 - random() % 100])
                       : static_cast<std::uint64_t>(primes()[1 + random() % 3000]);
        text = factor::decimal_product(text, round % 4 == 0 ? p * p : p);
      }
    }
    const factor::Natural n = factor::Natural::from_digits(text);
    ASSERT_TRUE(factor::primorial_residue_fits(n.limbs()));
    const factor::Natural r = factor::Natural::from_limbs(factor::primorial_residue(n.limbs()));
    ASSERT_EQ(bounded_gcd(n, r).to_decimal(), small_primes_product(n))
        << text.size() << " digits, round " << round;
  }
#else
  GTEST_SKIP() << "this build has no vector residue (portable or not x86-64)";
#endif
}

// The kernel against the groups alone on numbers from 8 limbs up: exactly
// the same factors, exponents and cofactor; beyond what the lanes take, the
// groups themselves.
TEST(LongKernel, RemainderWayAgreesWithTheGroups) {
  // Without the vector residue the kernel is the groups: nothing to compare.
  if (!factor::x86_avx2_available())
    GTEST_SKIP() << "no vector residue in this build or on this processor";
  std::mt19937_64 random(29);
  std::vector<std::string> inputs;
  for (const std::size_t digits : {136, 150, 400, 1000, 3000}) {
    inputs.push_back(random_digits(random, digits, false));
    std::string product = random_digits(random, digits, false);
    for (int k = 0; k < 6; ++k) {
      const auto p = static_cast<std::uint64_t>(primes()[random() % primes().size()]);
      product = factor::decimal_product(product, k % 3 == 0 ? p * p * p : p);
    }
    inputs.push_back(product);
    std::string smooth = "1";  // many primes of the gcd: its own factoring is long
    while (smooth.size() < digits)
      smooth = factor::decimal_product(
          smooth, static_cast<std::uint64_t>(primes()[random() % primes().size()]));
    inputs.push_back(smooth);
    std::string no_small_factor = "1";  // a power of 1,000,003
    while (no_small_factor.size() < digits)
      no_small_factor = factor::decimal_product(no_small_factor, 1000003);
    inputs.push_back(factor::decimal_product(no_small_factor, 999983));
  }
  inputs.push_back(random_digits(random, 31400, false));  // beyond the lanes: the groups
  for (const std::string& text : inputs) {
    const factor::Natural n = factor::Natural::from_digits(text);
    std::vector<factor::PrimePower> fast, groups;
    const factor::Natural fast_rest = bounded_trial_division(n, fast);
    const factor::Natural groups_rest = factor::trial_divide_long_by_groups(n, groups);
    ASSERT_EQ(fast_rest.to_decimal(), groups_rest.to_decimal()) << text.size() << " digits";
    ASSERT_EQ(fast.size(), groups.size()) << text.size() << " digits";
    for (std::size_t i = 0; i < fast.size(); ++i) {
      ASSERT_EQ(fast[i].prime, groups[i].prime);
      ASSERT_EQ(fast[i].exponent, groups[i].exponent);
    }
  }
}

// Every way past the smallest primes (the fold, the vector residue where
// the processor has it, and the way trial_divide_long picks), on numbers
// that start above six limbs (batches of twelve groups, then eight) and of
// two to six (eight): the word kernel must resume at group b itself.
TEST(LongKernel, ResumesAfterTheSmallestPrimesAtEveryBoundary) {
  std::vector<factor::LongWay> ways = {factor::LongWay::kFold};
#if FACTOR_X86_AVX2
  if (factor::x86_avx2_available()) ways.push_back(factor::LongWay::kRemainder);
#endif
  for (const int start_limbs : {8, 2}) {
    const auto cases = resume_cases(start_limbs);
    ASSERT_GT(cases.size(), 60u);
    for (const std::vector<factor::PrimePower>& expected : cases) {
      const std::string text = product_of(expected);
      const factor::Natural n = factor::Natural::from_digits(text);
      ASSERT_GE(n.size(), static_cast<std::size_t>(start_limbs));
      std::vector<factor::PrimePower> factors;
      EXPECT_EQ(bounded_trial_division(n, factors).to_decimal(), "1") << text;
      EXPECT_EQ(factors, expected) << text;
      for (const factor::LongWay way : ways) {
        factors.clear();
        EXPECT_EQ(factor::trial_divide_long_by(way, n, factors).to_decimal(), "1") << text;
        EXPECT_EQ(factors, expected) << text;
      }
    }
  }
}

}  // namespace
