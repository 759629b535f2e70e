// The long number in binary limbs: decimal conversion, the residue and the
// exact quotient by an odd word, and the Lehmer gcd (under a time limit).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "decimal_number.hpp"
#include "decimal_product.hpp"
#include "long_support.hpp"
#include "natural.hpp"
#include "word_arithmetic.hpp"

using factor::DecimalNumber;

namespace {

using namespace long_testing;
using factor::Natural;
using Limbs = std::vector<std::uint64_t>;

TEST(Natural, ConvertsAndDividesExactly) {
  std::mt19937_64 random(5);
  for (int round = 0; round < 300; ++round) {
    const std::string text = random_digits(random, 1 + random() % 400, false);
    const factor::Natural n = factor::Natural::from_digits(text);
    ASSERT_EQ(n.to_decimal(), text);
    // The residue by an odd modulus answers divisibility for its divisors.
    const std::uint64_t p = 2 * (random() % 500000) + 3;
    const std::uint64_t inverse = factor::inverse_mod_2_64(p);
    const bool divisible = parsed(text).modulo(static_cast<std::int32_t>(p)) == 0;
    ASSERT_EQ(n.residue(p, inverse) % p == 0, divisible) << text << " " << p;
    if (divisible) {
      factor::Natural q = n;
      q.divide_exact(p, inverse);
      DecimalNumber expected = parsed(text);
      expected.divide(static_cast<std::int32_t>(p));
      ASSERT_EQ(q.to_decimal(), written(expected));
    }
  }
  factor::Natural power = factor::Natural::from_digits(power_of_ten(60));
  EXPECT_EQ(power.strip_twos(), 60u);
  EXPECT_EQ(power.to_decimal(), "867361737988403547205962240695953369140625");  // 5^60
}

// gcd(g u, g v) == g for distinct primes u, v, at sizes from one limb to
// hundreds, with the limits of a limb among g's and with zero, one and
// equal operands.
TEST(Natural, GcdOfConstructedPairs) {
  using factor::Natural;
  std::mt19937_64 random(17);
  const std::uint64_t u_primes[] = {3, 1000003, 4294967291ULL, 18446744073709551557ULL};
  const std::uint64_t v_primes[] = {5, 999983, 4294967279ULL, 18446744073709551533ULL};
  std::vector<std::string> gs = {"1", "2", "18446744073709551615", "18446744073709551616",
                                 "340282366920938463463374607431768211455"};
  for (int i = 0; i < 60; ++i) gs.push_back(random_digits(random, 1 + random() % 3000, false));
  for (const std::string& g : gs) {
    const std::uint64_t u = u_primes[random() % 4], v = v_primes[random() % 4];
    const std::string a = factor::decimal_product(g, u);
    if (a.back() % 2 == 0) continue;  // the first operand must be odd
    const Natural got =
        bounded_gcd(Natural::from_digits(a), Natural::from_digits(factor::decimal_product(g, v)));
    ASSERT_EQ(got.to_decimal(), g) << a;
  }
  // Operands of very different lengths: g u^k against g v, g odd.
  for (int k : {5, 40, 300}) {
    std::string g = random_digits(random, 20 + random() % 40, false);
    g.back() = '7';
    std::string a = g;
    for (int i = 0; i < k; ++i) a = factor::decimal_product(a, 1000003);
    const Natural got = bounded_gcd(Natural::from_digits(a),
                                    Natural::from_digits(factor::decimal_product(g, 999983)));
    ASSERT_EQ(got.to_decimal(), g) << k;
    const Natural swapped = bounded_gcd(Natural::from_digits(factor::decimal_product(g, 999983)),
                                        Natural::from_digits(a));
    ASSERT_EQ(swapped.to_decimal(), g) << k;
  }
  // Consecutive Fibonacci numbers, Euclid's slowest case (every quotient 1),
  // coprime, and times a common odd factor.
  std::string f0 = "0", f1 = "1";
  for (int i = 1; i < 5000; ++i) {
    std::string sum;
    int carry = 0;
    for (std::size_t k = 0; k < std::max(f0.size(), f1.size()) || carry != 0; ++k) {
      const int d = carry + (k < f0.size() ? f0[f0.size() - 1 - k] - '0' : 0) +
                    (k < f1.size() ? f1[f1.size() - 1 - k] - '0' : 0);
      sum.insert(sum.begin(), static_cast<char>('0' + d % 10));
      carry = d / 10;
    }
    f0 = std::move(f1);
    f1 = std::move(sum);
  }
  // f0 = F(4999), odd since 3 does not divide 4999; f1 = F(5000).
  ASSERT_EQ(f0.back() % 2, 1);
  EXPECT_EQ(bounded_gcd(Natural::from_digits(f0), Natural::from_digits(f1)).to_decimal(), "1");
  EXPECT_EQ(bounded_gcd(Natural::from_digits(factor::decimal_product(f0, 4294967291ULL)),
                        Natural::from_digits(factor::decimal_product(f1, 4294967291ULL)))
                .to_decimal(),
            "4294967291");
  const Natural odd = Natural::from_digits("340282366920938463463374607431768211457");
  EXPECT_EQ(bounded_gcd(odd, Natural()).to_decimal(), odd.to_decimal());
  EXPECT_EQ(bounded_gcd(odd, odd).to_decimal(), odd.to_decimal());
  EXPECT_EQ(bounded_gcd(Natural(1), odd).to_decimal(), "1");
  EXPECT_EQ(bounded_gcd(odd, Natural::from_digits(power_of_ten(40))).to_decimal(), "1");
  EXPECT_EQ(bounded_gcd(Natural(15), Natural::from_digits(power_of_ten(30))).to_decimal(), "5");
}

// 2^bits - 1: every bit of its limbs set.
factor::Natural all_ones(int bits) {
  std::vector<std::uint64_t> limbs(static_cast<std::size_t>(bits / 64), UINT64_MAX);
  if (bits % 64 != 0) limbs.push_back((std::uint64_t{1} << (bits % 64)) - 1);
  return factor::Natural::from_limbs(limbs);
}

// The gcd at the limits of its words: operands whose top bits are all ones,
// where the window of the top bits and its cofactors come closest to their
// types' limits, with gcd(2^i - 1, 2^j - 1) = 2^gcd(i, j) - 1; and an odd
// number against a power of two times a common factor, where only the
// binary step makes progress and the order of the operands turns round once
// the factors 2 are gone; and operands that differ in their lowest limb.
TEST(Natural, GcdAtTheLimitsOfTheLimbs) {
  using factor::Natural;
  const int bits[] = {64, 65, 100, 126, 127, 128, 129, 192, 255, 256, 640, 1000, 4096};
  for (const int i : bits) {
    for (const int j : bits) {
      EXPECT_EQ(bounded_gcd(all_ones(i), all_ones(j)).to_decimal(),
                all_ones(std::gcd(i, j)).to_decimal())
          << i << " " << j;
    }
  }
  struct Binary {
    int odd_threes;  // the odd operand is 3^odd_threes
    int twos;        // the other is 2^twos 3^threes
    int threes;
  };
  for (const Binary& c : {Binary{100, 2000, 7}, Binary{7, 2000, 100}, Binary{40, 64, 40},
                          Binary{300, 130, 1}, Binary{1, 4000, 300}, Binary{50, 1, 49}}) {
    std::string other = power_of_two(c.twos, 0);
    for (int k = 0; k < c.threes; ++k) other = factor::decimal_product(other, 3);
    const Natural got =
        bounded_gcd(Natural::from_digits(power(3, c.odd_threes)), Natural::from_digits(other));
    EXPECT_EQ(got.to_decimal(), power(3, std::min(c.odd_threes, c.threes)))
        << c.odd_threes << " " << c.twos << " " << c.threes;
  }
  // Operands that differ in the lowest limb alone: 2^64 k + 1 and 2^64 k + 3
  // are coprime.
  for (const std::size_t limbs : {2, 3, 40}) {
    std::vector<std::uint64_t> a(limbs, 0x9e3779b97f4a7c15ULL), b = a;
    a[0] = 1;
    b[0] = 3;
    EXPECT_EQ(bounded_gcd(Natural::from_limbs(a), Natural::from_limbs(b)).to_decimal(), "1");
    EXPECT_EQ(bounded_gcd(Natural::from_limbs(b), Natural::from_limbs(a)).to_decimal(), "1");
  }
  // Top windows x = 2 (y + 1): the first quotient 2 leaves the remainder 2,
  // and the cofactors' test must stop there, before a zero divisor.
  for (const std::size_t zeros : {0, 2}) {
    std::vector<std::uint64_t> a(zeros + 2, 0), b(zeros + 2, 0);
    a[0] = b[0] = 1;
    a.back() = (std::uint64_t{1} << 61) + 12;
    b.back() = (std::uint64_t{1} << 60) + 5;
    EXPECT_EQ(bounded_gcd(Natural::from_limbs(a), Natural::from_limbs(b)).to_decimal(), "1");
  }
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
