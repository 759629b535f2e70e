// The ways of the long trial division against one another at every switch
// between them and on each side of it: the groups alone (checked against
// the digit model in long_test), the primorial's remainder where the
// processor has the lanes, GMP's gcd where the program is built with GMP,
// and the dispatch that picks one by length. Also the long number's back end
// at its limits: conversions at limb and digit boundaries, against a plain
// conversion.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "long_trial_division.hpp"
#include "multiword_fold.hpp"
#include "multiword_fold52.hpp"
#include "natural.hpp"
#include "plain_word_model.hpp"
#include "primorial_remainder_x86_avx2.hpp"
#include "simd.hpp"
#include "word_arithmetic.hpp"

namespace {

using factor::Natural;
using factor::PrimePower;
using Limbs = std::vector<std::uint64_t>;

// a *= m.
void multiply(Limbs& a, std::uint64_t m) {
  std::uint64_t carry = 0;
  for (std::uint64_t& limb : a) {
    const factor::uint128 v = factor::uint128{limb} * m + carry;
    limb = static_cast<std::uint64_t>(v);
    carry = static_cast<std::uint64_t>(v >> 64);
  }
  if (carry != 0) a.push_back(carry);
}

std::uint64_t prime(std::mt19937_64& random) {
  return static_cast<std::uint64_t>(model::primes()[random() % model::primes().size()]);
}

// Numbers made as a product, multiplied up to `size` limbs: each factor
// adds at most one limb, so the size is met exactly. `first` is the factor
// to begin with (1: none).
template <typename NextFactor>
Limbs grown(std::size_t size, Limbs first, NextFactor next) {
  while (first.size() < size) multiply(first, next());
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
      multiply(a, 1000003);
      return a;
    }
    case Kind::shrinking: {
      Limbs a = {1};
      for (int i = 0; i < 162; ++i) multiply(a, 3);
      return rough(size, std::move(a));
    }
    case Kind::top_primes: {
      Limbs a = {999983};
      multiply(a, 999983);
      multiply(a, 999979);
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
  if (n.size() >= factor::kFoldMinLimbs && n.size() <= factor::kFold52MaxLimbs)
    ways.push_back({"fold", by_way<factor::LongWay::kFold>});
#if FACTOR_X86_AVX2
  if (n.size() >= 2 && factor::x86_avx2_available() && factor::primorial_residue_fits(n.limbs()))
    ways.push_back({"remainder", by_way<factor::LongWay::kRemainder>});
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
  std::vector<std::size_t> at = {factor::kFoldMinLimbs, factor::kRemainderMinLimbs,
                                 factor::kRemainderMaxLimbs};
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
    while (a.size() < at - 1) multiply(a, 105);  // 3 5 7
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
  while (power.size() < factor::kRemainderMaxLimbs + 2) multiply(power, 999983);
  multiply(power, 1000003);
  expect_ways_agree(Natural::from_limbs(power), "999983^k 1000003");
  Limbs to_one_word = {1000003};
  while (to_one_word.size() < factor::kRemainderMaxLimbs + 2) multiply(to_one_word, 30);
  expect_ways_agree(Natural::from_limbs(to_one_word), "30^k 1000003");
}

// The long number's conversions at the limits of its limbs and of the
// decimal chunks, in whichever back end is built, against a plain
// conversion by repeated division by ten.
std::string plain_decimal(Limbs a) {
  std::string text;
  while (!a.empty()) {
    std::uint64_t r = 0;
    for (std::size_t i = a.size(); i-- > 0;) {
      const factor::uint128 v = (factor::uint128{r} << 64) | a[i];
      a[i] = static_cast<std::uint64_t>(v / 10);
      r = static_cast<std::uint64_t>(v % 10);
    }
    text.insert(text.begin(), static_cast<char>('0' + r));
    while (!a.empty() && a.back() == 0) a.pop_back();
  }
  return text.empty() ? "0" : text;
}

TEST(Natural, ConvertsAtTheLimitsOfItsLimbs) {
  std::vector<Limbs> numbers = {{},           {0},    {1},
                                {UINT64_MAX}, {0, 1}, {UINT64_MAX, UINT64_MAX},
                                {1, 0, 0},  // zeros on top are dropped
                                {0, 0, 0, 1}};
  std::mt19937_64 random(37);
  for (const std::size_t size : {2, 3, 300, 2000}) {
    Limbs a(size, UINT64_MAX);  // 2^(64 size) - 1
    numbers.push_back(a);
    for (std::uint64_t& limb : a) limb = random();
    numbers.push_back(a);
  }
  for (const Limbs& limbs : numbers) {
    const Natural n = Natural::from_limbs(limbs);
    Limbs trimmed = limbs;
    while (!trimmed.empty() && trimmed.back() == 0) trimmed.pop_back();
    ASSERT_TRUE(std::ranges::equal(n.limbs(), trimmed));
    ASSERT_EQ(n.size(), trimmed.size());
    ASSERT_EQ(n.low(), trimmed.empty() ? 0 : trimmed[0]);
    const std::string text = plain_decimal(trimmed);
    ASSERT_EQ(n.to_decimal(), text);
    ASSERT_TRUE(std::ranges::equal(Natural::from_digits(text).limbs(), trimmed)) << text;
    const std::string padded = std::string(3, '0').append(text);
    ASSERT_TRUE(std::ranges::equal(Natural::from_digits(padded).limbs(), trimmed)) << text;
  }
  // Powers of ten about the chunks of 19 digits and the limbs.
  for (const std::size_t zeros : {0, 18, 19, 20, 38, 39, 40, 1000}) {
    const std::string nines(zeros + 1, '9');
    const std::string ten_power = std::string(1, '1').append(zeros, '0');
    EXPECT_EQ(Natural::from_digits(nines).to_decimal(), nines);
    EXPECT_EQ(Natural::from_digits(ten_power).to_decimal(), ten_power);
  }
  EXPECT_EQ(Natural::from_digits("").size(), 0u);
  EXPECT_EQ(Natural::from_digits("0000").to_decimal(), "0");
  EXPECT_EQ(Natural(UINT64_MAX).to_decimal(), "18446744073709551615");
  EXPECT_EQ(Natural(0).size(), 0u);
}

// Copies and moves keep the value; the moved-from number is left valid.
TEST(Natural, CopiesAndMoves) {
  const Natural a = Natural::from_digits("340282366920938463463374607431768211457");
  Natural b = a;
  Natural c = std::move(b);
  EXPECT_EQ(c.to_decimal(), a.to_decimal());
  b = c;
  EXPECT_EQ(b.to_decimal(), a.to_decimal());
  Natural d(7);
  d = std::move(c);
  EXPECT_EQ(d.to_decimal(), a.to_decimal());
  EXPECT_EQ(d.strip_twos(), 0u);
  Natural e = Natural::from_digits("1180591620717411303424");  // 2^70
  EXPECT_EQ(e.strip_twos(), 70u);
  EXPECT_EQ(e.to_decimal(), "1");
}

}  // namespace
