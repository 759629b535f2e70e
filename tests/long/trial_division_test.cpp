// The long trial division: the primorial's remainder and its gcd; the ways
// against one another at every switch between them and on each side of it
// (the groups alone, checked against the digit model elsewhere; the fold;
// the vector remainder where the processor has the lanes; GMP's gcd where
// the program is built with GMP; the dispatch that picks one by length);
// and where the word kernel resumes after the smallest primes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "decimal_product.hpp"
#include "fold_dispatch.hpp"
#include "limb_product.hpp"
#include "long_support.hpp"
#include "long_trial_division.hpp"
#include "multiword_fold.hpp"
#include "multiword_fold52.hpp"
#include "natural.hpp"
#include "plain_word_model.hpp"
#include "prime_table.hpp"
#include "primorial_residue_x86_avx2.hpp"
#include "simd.hpp"
#include "word_arithmetic.hpp"

namespace {

using namespace long_testing;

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
    ASSERT_TRUE(factor::vector_residue_fits(n.limbs()));
    const factor::Natural r =
        factor::Natural::from_limbs(factor::primorial_residue_by_vector(n.limbs()));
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
  if (factor::x86_avx2_available()) ways.push_back(factor::LongWay::kVectorResidue);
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

using factor::multiply_limbs;
using factor::Natural;
using factor::PrimePower;
using Limbs = std::vector<std::uint64_t>;

std::uint64_t prime(std::mt19937_64& random) {
  return static_cast<std::uint64_t>(model::primes()[random() % model::primes().size()]);
}

// Numbers made as a product, multiplied up to `size` limbs: each factor
// adds at most one limb, so the size is met exactly. `first` is the factor
// to begin with (1: none).
template <typename NextFactor>
Limbs grown(std::size_t size, Limbs first, NextFactor next) {
  while (first.size() < size) multiply_limbs(first, next());
  return first;
}

// The kinds of numbers tried at each length, as limbs of exactly `size`
// limbs unless said otherwise.
enum class Kind {
  random,           // uniform, the top limb not zero
  rough,            // 1000003^a 1000033^b: no factor below 10^6
  smooth,           // random primes below 10^6, some squared
  smooth_cofactor,  // smooth, times 1000003: a cofactor just above 10^6 (one limb more at most)
  shrinking,        // 3^162 (four limbs) times a rough number: shrinks across a switch
  top_primes,       // 999983^2 999979 times a rough number
};
constexpr Kind kKinds[] = {Kind::random,          Kind::rough,     Kind::smooth,
                           Kind::smooth_cofactor, Kind::shrinking, Kind::top_primes};

Limbs rough(std::size_t size, Limbs first = {1}) {
  int k = 0;
  return grown(size, std::move(first), [&] { return ++k % 3 == 0 ? 1000033 : 1000003; });
}

Limbs smooth(std::size_t size, std::mt19937_64& random) {
  return grown(size, {1}, [&] {
    const std::uint64_t p = prime(random);
    return random() % 4 == 0 ? p * p : p;
  });
}

Limbs number(Kind kind, std::size_t size, std::mt19937_64& random) {
  switch (kind) {
    case Kind::random: {
      Limbs a(size);
      for (std::uint64_t& limb : a) limb = random();
      if (a.back() == 0) a.back() = 1;
      return a;
    }
    case Kind::rough:
      return rough(size);
    case Kind::smooth:
      return smooth(size, random);
    case Kind::smooth_cofactor: {
      Limbs a = smooth(size, random);
      multiply_limbs(a, 1000003);
      return a;
    }
    case Kind::shrinking: {
      Limbs a = {1};
      for (int i = 0; i < 162; ++i) multiply_limbs(a, 3);
      return rough(size, std::move(a));
    }
    case Kind::top_primes: {
      Limbs a = {999983};
      multiply_limbs(a, 999983);
      multiply_limbs(a, 999979);
      return rough(size, std::move(a));
    }
  }
  return {};
}

using Way = Natural (*)(Natural, std::vector<PrimePower>&);

struct NamedWay {
  const char* name;
  Way way;
};

template <factor::LongWay kWay>
Natural by_way(Natural n, std::vector<PrimePower>& factors) {
  return factor::trial_divide_long_by(kWay, std::move(n), factors);
}

// The ways that can run on n here, the dispatch first.
std::vector<NamedWay> ways_for(const Natural& n) {
  std::vector<NamedWay> ways = {{"dispatch", factor::trial_divide_long}};
  if (n.size() >= factor::kFold32MinLimbs && n.size() <= factor::kFold52MaxLimbs)
    ways.push_back({"fold", by_way<factor::LongWay::kFold>});
#if FACTOR_X86_AVX2
  if (n.size() >= 2 && factor::x86_avx2_available() && factor::vector_residue_fits(n.limbs()))
    ways.push_back({"remainder", by_way<factor::LongWay::kVectorResidue>});
#endif
#if FACTOR_LONG_GMP
  ways.push_back({"gcd", factor::trial_divide_long_by_gcd});
#endif
  return ways;
}

// Every way gives the groups' factors, exponents and cofactor on n.
void expect_ways_agree(const Natural& n, const std::string& what) {
  std::vector<PrimePower> expected;
  const Natural expected_rest = factor::trial_divide_long_by_groups(n, expected);
  for (const NamedWay& way : ways_for(n)) {
    std::vector<PrimePower> got;
    const Natural rest = way.way(n, got);
    EXPECT_EQ(got, expected) << way.name << ", " << what;
    EXPECT_TRUE(std::ranges::equal(rest.limbs(), expected_rest.limbs()))
        << way.name << ", " << what;
  }
}

// The limbs at which the dispatch changes ways, where it does here.
std::vector<std::size_t> switches() {
  std::vector<std::size_t> at = {factor::kFold32MinLimbs, factor::kVectorResidueMinLimbs,
                                 factor::kVectorResidueMaxLimbs};
  // Where the processor has FMA but no IFMA: the 52-bit fold from
  // kFold52FmaMinLimbs, the remainder after kFold52FmaMaxLimbs; with IFMA,
  // the remainder after kFold52MaxLimbs.
  at.insert(at.end(), {factor::kFold52FmaMinLimbs, factor::kFold52FmaMaxLimbs + 1,
                       factor::kFold52MaxLimbs + 1});
#if FACTOR_LONG_GMP
  at.push_back(factor::kGcdMinLimbs);
  at.push_back(factor::kGcdMinLimbsByGroups);
#endif
  return at;
}

TEST(LongWays, AgreeOnEachSideOfEverySwitch) {
  std::mt19937_64 random(31);
  for (const std::size_t at : switches()) {
    for (const std::size_t size : {at - 1, at, at + 1}) {
      for (const Kind kind : kKinds) {
        const Natural n = Natural::from_limbs(number(kind, size, random));
        expect_ways_agree(
            n, std::to_string(size) + " limbs, kind " + std::to_string(static_cast<int>(kind)));
      }
    }
  }
}

// A number just above a switch that a power of the smallest primes takes
// below it, and one whose small factors take it to one word: the ways hand
// over as the number shrinks.
TEST(LongWays, AgreeOnNumbersThatShrinkAcrossASwitch) {
  for (const std::size_t at : switches()) {
    Limbs a = {1};
    while (a.size() < at - 1) multiply_limbs(a, 105);  // 3 5 7
    a = rough(a.size() + 3, a);
    expect_ways_agree(Natural::from_limbs(a), "across " + std::to_string(at));
  }
  // A power of two above each switch times 3^5 1000003: one word once the
  // factors 2 are out, for the word kernel from the prime 3 on.
  for (const std::size_t at : switches()) {
    Limbs a(at + 1, 0);
    a.push_back(std::uint64_t{243} * 1000003);
    expect_ways_agree(Natural::from_limbs(a), "2^k 3^5 1000003 from " + std::to_string(at));
  }
  Limbs power = {1};
  while (power.size() < factor::kVectorResidueMaxLimbs + 2) multiply_limbs(power, 999983);
  multiply_limbs(power, 1000003);
  expect_ways_agree(Natural::from_limbs(power), "999983^k 1000003");
  Limbs to_one_word = {1000003};
  while (to_one_word.size() < factor::kVectorResidueMaxLimbs + 2) multiply_limbs(to_one_word, 30);
  expect_ways_agree(Natural::from_limbs(to_one_word), "30^k 1000003");
}

// Every size at which trial_divide_long changes its way, in this build and
// on this processor, at T - 1, T and T + 1: from one word (the groups and
// the word kernel) to the fold where the vector kernels run; from the fold
// (to kFold32MaxLimbs, kFold52FmaMaxLimbs with FMA but no IFMA, or
// kFold52MaxLimbs with IFMA) to the vector remainder; from the remainder to the groups again above
// kVectorResidueMaxLimbs, or with GMP to its gcd from kGcdMinLimbs
// (kGcdMinLimbsByGroups where the groups run).
TEST(LongKernel, WaysSwitchAtTheirSizes) {
  using factor::LongWay;
  struct Switch {
    const char* what;
    std::size_t at;
    LongWay below, from;
  };
  const bool vector = factor::x86_avx2_available();
  const std::size_t fold_end = factor::x86_avx512ifma_available() ? factor::kFold52MaxLimbs
                               : factor::x86_avx2_fma_available() ? factor::kFold52FmaMaxLimbs
                                                                  : factor::kFold32MaxLimbs;
  std::vector<Switch> switches = {{"two limbs", factor::kFold32MinLimbs, LongWay::kGroups,
                                   vector ? LongWay::kFold : LongWay::kGroups}};
  if (vector)
    switches.push_back({"the fold's end", fold_end + 1, LongWay::kFold, LongWay::kVectorResidue});
#if FACTOR_LONG_GMP
  switches.push_back({"GMP's gcd", vector ? factor::kGcdMinLimbs : factor::kGcdMinLimbsByGroups,
                      vector ? LongWay::kVectorResidue : LongWay::kGroups, LongWay::kGcd});
#else
  if (vector) {
    switches.push_back({"the remainder's end", factor::kVectorResidueMaxLimbs + 1,
                        LongWay::kVectorResidue, LongWay::kGroups});
  }
#endif
  const auto way = [](std::size_t limbs) { return factor::long_way(Limbs(limbs, UINT64_MAX)); };
  for (const Switch& s : switches) {
    EXPECT_EQ(way(s.at - 1), s.below) << s.what << ", " << s.at - 1 << " limbs";
    EXPECT_EQ(way(s.at), s.from) << s.what << ", " << s.at << " limbs";
    EXPECT_EQ(way(s.at + 1), s.from) << s.what << ", " << s.at + 1 << " limbs";
  }
}

void expect_same(const std::vector<factor::PrimePower>& factors, const Natural& rest,
                 const std::vector<factor::PrimePower>& expected_factors,
                 const Natural& expected_rest, const std::string& what) {
  ASSERT_EQ(rest.to_decimal(), expected_rest.to_decimal()) << what;
  ASSERT_EQ(factors.size(), expected_factors.size()) << what;
  for (std::size_t i = 0; i < factors.size(); ++i) {
    ASSERT_EQ(factors[i].prime, expected_factors[i].prime) << what;
    ASSERT_EQ(factors[i].exponent, expected_factors[i].exponent) << what;
  }
}

// The kernel, and each vector way at every size it takes, against the
// groups alone.
void expect_same_as_groups(const Natural& n, const std::string& what) {
  std::vector<factor::PrimePower> groups;
  const Natural groups_rest = factor::trial_divide_long_by_groups(n, groups);
  std::vector<factor::PrimePower> fast;
  const Natural fast_rest = factor::trial_divide_long(n, fast);
  expect_same(fast, fast_rest, groups, groups_rest, what + ", the kernel");
  if (n.size() >= factor::kFold32MinLimbs && n.size() <= factor::kFold52MaxLimbs) {
    std::vector<factor::PrimePower> fold;
    const Natural fold_rest = factor::trial_divide_long_by(factor::LongWay::kFold, n, fold);
    expect_same(fold, fold_rest, groups, groups_rest, what + ", the fold");
  }
  if (!factor::x86_avx2_available()) return;
  std::vector<factor::PrimePower> remainder;
  const Natural remainder_rest =
      factor::trial_divide_long_by(factor::LongWay::kVectorResidue, n, remainder);
  expect_same(remainder, remainder_rest, groups, groups_rest, what + ", the remainder");
}

// The kernel against the groups alone at every size from one limb to two
// beyond the 32-bit fold, and at each side of the 52-bit fold's ends (by FMA and by IFMA): random
// numbers; numbers with no factor below 1,000,000 (powers of 1,000,003 times a large prime); nearly
// smooth ones (products of random primes below 1,000,000, some cubed); a smooth part times a
// cofactor just above 1,000,000; powers of 2 and 3; and numbers that shrink across a switch as the
// smallest primes are divided out (a size's limit times small primes, one limb longer).
TEST(LongKernel, FoldWayAgreesWithTheGroups) {
  std::mt19937_64 random(47);
  const auto primes = factor::build_prime_table();
  const std::uint64_t mersenne_61 = (std::uint64_t{1} << 61) - 1;  // a prime
  std::vector<std::size_t> sizes;
  for (std::size_t size = 1; size <= factor::kFold32MaxLimbs + 2; ++size) sizes.push_back(size);
  sizes.insert(sizes.end(), {factor::kFold52FmaMaxLimbs, factor::kFold52FmaMaxLimbs + 1,
                             factor::kFold52MaxLimbs, factor::kFold52MaxLimbs + 1});
  for (const std::size_t size : sizes) {
    const std::string at = std::to_string(size) + " limbs: ";
    expect_same_as_groups(Natural::from_limbs(odd_with_bits(random, 64 * size)), at + "random");
    Natural hard(mersenne_61);
    while (hard.size() < size) hard = times(hard, 1000003);
    expect_same_as_groups(hard, at + "no factor below 1e6");
    Natural smooth(1);
    for (int k = 0; smooth.size() < size; ++k) {
      const std::uint64_t p = primes[random() % primes.size()];
      smooth = times(smooth, k % 4 == 0 ? p * p * p : p);
    }
    expect_same_as_groups(smooth, at + "nearly smooth");
    expect_same_as_groups(times(smooth, 1000003), at + "cofactor 1000003");
    Natural two(1), three(1);
    while (two.size() < size || (two.size() == size && two.limbs().back() >> 63 == 0))
      two = times(two, 2);
    while (three.size() < size) three = times(three, 3);
    expect_same_as_groups(two, at + "a power of 2");
    expect_same_as_groups(three, at + "a power of 3");
    constexpr std::uint64_t kSmallest = 1076565;  // 3 5 7 10253, primes below 10,271
    Natural shrinking = Natural::from_limbs(Limbs(size, UINT64_MAX - 2));
    while (shrinking.size() == size) shrinking = times(shrinking, kSmallest);
    expect_same_as_groups(shrinking, at + "shrinks by the smallest primes");
  }
}

}  // namespace
