// longfactor's kernels against the plain digit-by-digit model: the decimal
// number, the binary limbs, the trial division, the smoothness test and the
// generator's draws.
#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <string>

#include "deadline.hpp"
#include "decimal_number.hpp"
#include "long_generator.hpp"
#include "long_solver.hpp"
#include "long_trial_division.hpp"
#include "natural.hpp"
#include "plain_long_model.hpp"
#include "plain_word_model.hpp"
#include "prime_groups.hpp"
#include "prime_table.hpp"
#include "primorial_remainder_x86_avx2.hpp"
#include "primorial_smoothness.hpp"
#include "scripted_random.hpp"
#include "smoothness.hpp"
#include "stream_capture.hpp"
#include "test_names.hpp"

using factor::DecimalNumber;
using testing_support::capture;
using testing_support::Captured;
using testing_support::ScriptedRandom;

namespace {

std::string written(const DecimalNumber& n) { return std::string(n.digits()); }

std::string written(const model::Digits& n) {
  std::string s;
  for (int i = n.digit_count - 1; i >= 0; --i) s += static_cast<char>('0' + n.digit[i]);
  return s;
}

DecimalNumber parsed(const std::string& text) {
  DecimalNumber n;
  EXPECT_EQ(n.parse(text.c_str()), 0) << text;
  return n;
}

// 10^zeros in decimal.
std::string power_of_ten(std::size_t zeros) {
  std::string s(zeros + 1, '0');
  s[0] = '1';
  return s;
}

// digits * factor, in decimal.
std::string multiplied(const std::string& digits, std::uint64_t factor) {
  using factor::uint128;
  std::string product = digits;
  uint128 carry = 0;
  for (std::size_t i = product.size(); i-- > 0;) {
    const uint128 v = static_cast<uint128>(product[i] - '0') * factor + carry;
    product[i] = static_cast<char>('0' + static_cast<int>(v % 10));
    carry = v / 10;
  }
  for (; carry > 0; carry /= 10)
    product.insert(product.begin(), static_cast<char>('0' + static_cast<int>(carry % 10)));
  return product;
}

// p^k in decimal.
std::string power(std::uint64_t p, int k) {
  std::string s = "1";
  for (int i = 0; i < k; ++i) s = multiplied(s, p);
  return s;
}

// 2^k in decimal, and 2^k plus or minus one: its last digit is 2, 4, 6 or 8
// for k >= 1, so neither borrows nor carries.
std::string power_of_two(int k, int plus) {
  std::string s = "1";
  for (int i = 0; i < k; ++i) s = multiplied(s, 2);
  s.back() = static_cast<char>(s.back() + plus);
  return s;
}

// Whether a < b, for decimals without leading zeros.
bool less(const std::string& a, const std::string& b) {
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// The largest power of p below 2^bits, in decimal.
std::string largest_power_below(std::uint64_t p, int bits) {
  const std::string bound = power_of_two(bits, 0);
  std::string power = "1";
  while (less(multiplied(power, p), bound)) power = multiplied(power, p);
  return power;
}

// The least exponent k with p^k >= 2^bits.
std::uint64_t exponent_reaching(std::uint64_t p, int bits) {
  const std::string bound = power_of_two(bits, 0);
  std::string power = "1";
  std::uint64_t k = 0;
  for (; less(power, bound); ++k) power = multiplied(power, p);
  return k;
}

std::string random_digits(std::mt19937_64& random, std::size_t length, bool leading_zero_ok) {
  std::string s;
  for (std::size_t i = 0; i < length; ++i) {
    s += static_cast<char>('0' + random() % 10);
  }
  if (!leading_zero_ok && s[0] == '0') s[0] = '1';
  return s;
}

TEST(DecimalNumber, EdgeCasesOfTheOperations) {
  DecimalNumber n = parsed("12345");
  EXPECT_EQ(n.digit_count(), 5u);
  EXPECT_EQ(written(n), "12345");
  EXPECT_EQ(n.modulo(7), 4);

  n = parsed("007");
  EXPECT_EQ(n.digit_count(), 3u);
  EXPECT_EQ(written(n), "007");
  EXPECT_EQ(capture("",
                    [&](std::FILE*, std::FILE* out, std::FILE*) {
                      n.write(out);
                      return 0;
                    })
                .out,
            "007");
  EXPECT_FALSE(n.zero());
  EXPECT_EQ(n.modulo(7), 0);
  n.divide(7);
  EXPECT_EQ(n.digit_count(), 1u);
  EXPECT_EQ(written(n), "1");

  EXPECT_TRUE(parsed("000").zero());
  EXPECT_EQ(parsed("1000003").modulo(999983), 20);

  struct Division {
    const char* number;
    int divisor;
    const char* quotient;
  };
  for (const Division& d :
       {Division{"1000", 8, "125"}, Division{"10", 10, "1"}, Division{"5", 7, "0"},
        Division{"1000000000000000000", 3, "333333333333333333"},
        Division{"999999999999999999999", 999999, "1000001000001000"}}) {
    n = parsed(d.number);
    n.divide(d.divisor);
    EXPECT_EQ(written(n), d.quotient) << d.number;
    EXPECT_EQ(n.digit_count(), std::string(d.quotient).size());
  }

  n = parsed("123abc");
  EXPECT_EQ(n.digit_count(), 3u);
  EXPECT_EQ(written(n), "123");
  for (const char* bad : {"", "abc", " 1", "-1"}) {
    EXPECT_EQ(n.parse(bad), 100);
    EXPECT_EQ(n.digit_count(), 0u);
    EXPECT_TRUE(n.zero());
    EXPECT_EQ(n.modulo(7), 0);
    EXPECT_EQ(written(n), "");
    n.divide(7);
    EXPECT_EQ(n.digit_count(), 1u);
  }
}

TEST(DecimalNumber, ReadTakesDigitsThenALineFeed) {
  struct Line {
    std::string input;
    int status;
    std::string digits;
  };
  for (const Line& line :
       {Line{"12345\n", 0, "12345"}, Line{"007\nrest", 0, "007"}, Line{"\n", 100, ""},
        Line{"12a\n", 100, "12"}, Line{"12\r\n", 100, "12"}, Line{"12", 100, "12"},
        Line{"", 100, ""}, Line{std::string("1\0002\n", 4), 100, "1"}, Line{" 5\n", 100, ""},
        Line{"+5\n", 100, ""}, Line{std::string(150, '9') + "\n", 0, std::string(150, '9')}}) {
    DecimalNumber n;
    const Captured got = capture(
        line.input, [&](std::FILE* in, std::FILE*, std::FILE* err) { return n.read(in, err); });
    EXPECT_EQ(got.status, line.status) << line.input;
    EXPECT_EQ(got.err, line.status == 0 ? "" : "Error: Chybny vstup!\n");
    EXPECT_EQ(written(n), line.digits);
  }
}

TEST(DecimalNumber, AgreesWithTheDigitModel) {
  std::mt19937_64 random(31);
  for (int round = 0; round < 400; ++round) {
    const std::string text = random_digits(random, 1 + random() % 60, true);
    DecimalNumber fast = parsed(text);
    model::Digits plain;
    ASSERT_EQ(model::parse(text.c_str(), plain), 0);
    for (int step = 0; step < 6; ++step) {
      const int divisor = static_cast<int>(2 + random() % (step % 2 == 0 ? 20 : 999998));
      ASSERT_EQ(fast.modulo(divisor), model::modulo(plain, divisor)) << text << " % " << divisor;
      ASSERT_EQ(fast.zero(), model::zero(plain) == 1);
      fast.divide(divisor);
      model::divide(plain, divisor);
      ASSERT_EQ(fast.digit_count(), static_cast<std::size_t>(plain.digit_count)) << text;
      ASSERT_EQ(written(fast), written(plain)) << text;
    }
  }
}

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

// The solver under a time limit of its own: from 136 digits on it takes a
// gcd, which a fault can make endless.
Captured fast_solve(const std::string& input) {
  return testing_support::within_limit("solve_long", [&] {
    return capture(input, testing_support::through_stream(factor::solve_long));
  });
}
Captured plain_solve(const std::string& input,
                     const std::vector<int>& divisors = model::all_divisors()) {
  return capture(input, [&](std::FILE* in, std::FILE* out, std::FILE* err) {
    return model::solve_long(in, out, err, divisors);
  });
}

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
        SolveCase{multiplied(power(3, 500), 547ULL * 547), "3^500 x 547^2"}),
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

const std::vector<int>& primes() { return model::prime_divisors(); }

// Random numbers of 1 to 300 digits; smooth products of small primes and of
// the largest primes below 1,000,000, where every factor must be found with
// its exponent; and such products times primes just above 1,000,000 or
// large ones, which must stay as the cofactor.
std::vector<std::string> long_inputs() {
  std::mt19937_64 random(2026);
  std::vector<std::string> inputs;
  inputs.reserve(60 + 3 * 60);
  for (int i = 0; i < 60; ++i)
    inputs.push_back(random_digits(random, 1 + random() % 300, i % 7 == 0));
  const std::uint64_t large[] = {1000003, 1000033, 1000037, 2147483647, 18446744073709551557ULL};
  for (int i = 0; i < 60; ++i) {
    std::string product = "1";
    const int count = 1 + static_cast<int>(random() % 40);
    for (int k = 0; k < count; ++k) {
      const auto p = static_cast<std::uint64_t>(
          i % 3 == 0 ? primes()[random() % 40] : primes()[primes().size() - 1 - random() % 2000]);
      product = multiplied(product, p);
    }
    inputs.push_back(product);
    inputs.push_back(multiplied(product, large[random() % std::size(large)]));
    inputs.push_back(multiplied(multiplied(product, large[random() % 3]), large[random() % 3]));
  }
  // From 8 limbs (136 digits) on the primorial's remainder takes over
  // above the smallest primes: random numbers, and products of primes from
  // 10,271 up (several per gcd, some squared) with a large factor.
  for (int i = 0; i < 6; ++i) {
    inputs.push_back(random_digits(random, 136 + random() % 500, false));
    std::string product = random_digits(random, 136 + random() % 300, false);
    for (int k = 0; k < 1 + i % 3; ++k) {
      const auto p =
          static_cast<std::uint64_t>(primes()[1258 + random() % (primes().size() - 1258)]);
      product = multiplied(product, i % 2 == 0 ? p * p : p);
    }
    inputs.push_back(product);
  }
  return inputs;
}

TEST(LongSolve, AgreesWithTheDigitModel) {
  std::string input;
  for (const std::string& line : long_inputs()) input += line + '\n';
  input += "0\n";
  const Captured fast = fast_solve(input);
  ASSERT_EQ(fast.status, 0);
  EXPECT_EQ(fast.out, plain_solve(input, primes()).out);
}

// Natural::gcd under a time limit of its own.
factor::Natural bounded_gcd(const factor::Natural& odd, const factor::Natural& other) {
  return testing_support::within_limit("Natural::gcd",
                                       [&] { return factor::Natural::gcd(odd, other); });
}

// trial_divide_long under a time limit of its own: from kRemainderMinLimbs
// limbs on it takes a gcd.
factor::Natural bounded_trial_division(const factor::Natural& n,
                                       std::vector<factor::PrimePower>& factors) {
  return testing_support::within_limit("trial_divide_long",
                                       [&] { return factor::trial_divide_long(n, factors); });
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
    const std::string a = multiplied(g, u);
    if (a.back() % 2 == 0) continue;  // the first operand must be odd
    const Natural got =
        bounded_gcd(Natural::from_digits(a), Natural::from_digits(multiplied(g, v)));
    ASSERT_EQ(got.to_decimal(), g) << a;
  }
  // Operands of very different lengths: g u^k against g v, g odd.
  for (int k : {5, 40, 300}) {
    std::string g = random_digits(random, 20 + random() % 40, false);
    g.back() = '7';
    std::string a = g;
    for (int i = 0; i < k; ++i) a = multiplied(a, 1000003);
    const Natural got =
        bounded_gcd(Natural::from_digits(a), Natural::from_digits(multiplied(g, 999983)));
    ASSERT_EQ(got.to_decimal(), g) << k;
    const Natural swapped =
        bounded_gcd(Natural::from_digits(multiplied(g, 999983)), Natural::from_digits(a));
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
  EXPECT_EQ(bounded_gcd(Natural::from_digits(multiplied(f0, 4294967291ULL)),
                        Natural::from_digits(multiplied(f1, 4294967291ULL)))
                .to_decimal(),
            "4294967291");
  const Natural odd = Natural::from_digits("340282366920938463463374607431768211457");
  EXPECT_EQ(bounded_gcd(odd, Natural()).to_decimal(), odd.to_decimal());
  EXPECT_EQ(bounded_gcd(odd, odd).to_decimal(), odd.to_decimal());
  EXPECT_EQ(bounded_gcd(Natural(1), odd).to_decimal(), "1");
  EXPECT_EQ(bounded_gcd(odd, Natural::from_digits(power_of_ten(40))).to_decimal(), "1");
  EXPECT_EQ(bounded_gcd(Natural(15), Natural::from_digits(power_of_ten(30))).to_decimal(), "5");
}

// The primes below 1,000,000 that divide n, each once, as the groups find
// them, multiplied out in decimal (for the vector residue's test alone).
[[maybe_unused]] std::string small_primes_product(const factor::Natural& n) {
  std::vector<factor::PrimePower> factors;
  factor::trial_divide_long_by_groups(n, factors);
  std::string product = "1";
  for (const factor::PrimePower& f : factors) {
    if (f.prime != 2) product = multiplied(product, f.prime);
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
        text = multiplied(text, round % 4 == 0 ? p * p : p);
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
      product = multiplied(product, k % 3 == 0 ? p * p * p : p);
    }
    inputs.push_back(product);
    std::string smooth = "1";  // many primes of the gcd: its own factoring is long
    while (smooth.size() < digits)
      smooth = multiplied(smooth, static_cast<std::uint64_t>(primes()[random() % primes().size()]));
    inputs.push_back(smooth);
    std::string no_small_factor = "1";  // a power of 1,000,003
    while (no_small_factor.size() < digits) no_small_factor = multiplied(no_small_factor, 1000003);
    inputs.push_back(multiplied(no_small_factor, 999983));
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

// A number's factors, ascending, multiplied out in decimal.
std::string product_of(const std::vector<factor::PrimePower>& factors) {
  std::string n = "1";
  for (const factor::PrimePower& f : factors) {
    for (std::uint64_t k = 0; k < f.exponent; ++k) n = multiplied(n, f.prime);
  }
  return n;
}

std::uint32_t first_prime_of_group(std::size_t g) {
  return factor::build_prime_table()[factor::prime_groups()[g].first];
}
std::uint32_t last_prime_of_group(std::size_t g) {
  const factor::PrimeGroup& group = factor::prime_groups()[g];
  return factor::build_prime_table()[group.first + group.count - 1];
}

// Numbers whose smallest primes' batches stop at group b, leaving q^2 of one
// word, q the first prime of group b, for the word kernel to resume on: a
// power of the last prime of the batch before b times q^2. With
// start_limbs 8 (the primorial's remainder's way) the batches are of twelve
// groups while the number has more than six limbs, then of eight: a large
// power of a prime from a batch of twelve, a power of about two limbs of one
// from the batch of eight just before b (unless b ends a batch of twelve),
// and q^2. With start_limbs 2 (the generator's criterion) the batches are of
// eight: a power of two limbs or more. Every boundary where the batches can
// stop, up to the end of the smallest primes' groups.
std::vector<std::vector<factor::PrimePower>> resume_cases(int start_limbs) {
  std::vector<std::vector<factor::PrimePower>> cases;
  const auto q_squared = [](std::size_t b) {
    return factor::PrimePower{first_prime_of_group(b), 2};
  };
  const auto power_reaching = [](std::size_t g, int bits) {
    const std::uint32_t p = last_prime_of_group(g);
    return factor::PrimePower{p, exponent_reaching(p, bits)};
  };
  if (start_limbs == 8) {
    for (std::size_t wide = 12; wide <= factor::kSmallGroups; wide += 12) {
      for (std::size_t b = wide; b <= factor::kSmallGroups; b += 8) {
        std::vector<factor::PrimePower> f = {power_reaching(wide - 1, 64 * 7)};
        if (b > wide) f.push_back(power_reaching(b - 1, 64));
        f.push_back(q_squared(b));
        cases.push_back(f);
      }
    }
  } else {
    for (std::size_t b = 8; b <= factor::kSmallGroups; b += 8) {
      for (const int bits : {64, 64 * 5})
        cases.push_back({power_reaching(b - 1, bits), q_squared(b)});
    }
  }
  return cases;
}

// The primorial's way: the word kernel must resume at group b itself.
TEST(LongKernel, ResumesAfterTheSmallestPrimesAtEveryBoundary) {
  const auto cases = resume_cases(8);
  ASSERT_GT(cases.size(), 300u);
  for (const std::vector<factor::PrimePower>& expected : cases) {
    const std::string text = product_of(expected);
    const factor::Natural n = factor::Natural::from_digits(text);
    ASSERT_GE(n.size(), std::size_t{2});  // the primorial's way (the fold at 8 limbs)
    std::vector<factor::PrimePower> factors;
    const factor::Natural rest = bounded_trial_division(n, factors);
    EXPECT_EQ(rest.to_decimal(), "1") << text;
    EXPECT_EQ(factors, expected) << text;
  }
}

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

// factor::test under a time limit of its own: on long numbers it takes a gcd.
int bounded_test(const std::string& text) {
  return testing_support::within_limit("test", [&] { return factor::test(text.c_str()); });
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
// each size; the highest powers of 3 and of 999983 that fit, whose exponent
// tests the number of squarings; powers of two, which leave one limb or
// nothing after the factors 2; products of primes from the top of the
// table or from anywhere, alone and times a prime above 1,000,000.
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
      inputs.push_back(multiplied(power, 2));
      inputs.push_back(multiplied(power, 1000003));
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
      product = multiplied(product, p);
      have += static_cast<int>(std::bit_width(p));
    }
    inputs.push_back(product);
    inputs.push_back(multiplied(product, above[random() % std::size(above)]));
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
  for (const char* t : {"", "x", "0", "00000000000000000000000", "1", "000000000000000000000001",
                        "18446744073709551616", "18446744073709551615"})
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
          {multiplied(largest_power_below(p, bits - 20), 1000003), false}};
      for (const auto& [text, smooth] : cases) {
        const factor::Natural n = factor::Natural::from_digits(text);
        ASSERT_EQ(n.size(), limbs) << text;
        EXPECT_EQ(factor::odd_is_smooth(n.limbs()), smooth) << text;
      }
    }
  }
  EXPECT_EQ(largest_power_below(3, 128), power(3, 80));
}

// Draws that make the given candidate: its length, first digit, the rest.
void script_candidate(std::vector<int>& draws, const std::string& candidate) {
  draws.push_back(static_cast<int>(candidate.size()) - 12 + 87 * 3);
  draws.push_back(candidate[0] - '1' + 9 * 5);
  for (std::size_t i = 1; i < candidate.size(); ++i) draws.push_back(candidate[i] - '0' + 10 * 7);
}

// The generator under a time limit of its own: its criterion runs the
// kernels.
Captured generated(factor::RandomSource& random) {
  return testing_support::within_limit("generate_long", [&] {
    return capture("", [&](std::FILE*, std::FILE* out, std::FILE* err) {
      factor::generate_long(random, out, err);
      return 0;
    });
  });
}

TEST(LongGenerator, ReplaysAScriptedInstanceAndTrail) {
  const std::string rejected_long = std::string(97, '7') + "1";  // 98 digits
  const std::string accepted_short = "100000000000";             // 2^11 * 5^11
  const std::string accepted = "360000000000000";                // smooth, 15 digits
  ASSERT_NE(model::test(rejected_long.c_str(), primes()), 0);
  std::vector<int> draws = {1 + 5 * 11};  // two numbers
  script_candidate(draws, rejected_long);
  script_candidate(draws, rejected_long);
  script_candidate(draws, accepted_short);
  script_candidate(draws, accepted);
  ScriptedRandom fast_random(draws);
  const Captured fast = generated(fast_random);
  EXPECT_EQ(fast.out, accepted_short + "\n" + accepted + "\n0\n");
  EXPECT_EQ(fast.err, "Generate 2 possibly large numbers...1.2\n");
  EXPECT_EQ(fast_random.taken(), draws.size());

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
    std::vector<int> draws(200000);
    for (int& d : draws) d = static_cast<int>(engine() >> 1);
    ScriptedRandom random(draws);
    const Captured instance = generated(random);
    const Captured solved = fast_solve(instance.out);
    ASSERT_EQ(solved.status, 0) << instance.out;
    ASSERT_EQ(solved.out.find("\n1 x "), std::string::npos) << solved.out;
    std::size_t numbers = 0;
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
    EXPECT_GE(dots, numbers);
    if (run < 3) {
      ScriptedRandom replay(draws);
      EXPECT_EQ(instance, capture("", [&](std::FILE*, std::FILE* out, std::FILE* err) {
                  model::generate_long(replay, out, err, primes());
                  return 0;
                }));
    }
  }
}

}  // namespace
