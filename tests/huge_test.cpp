// Very long numbers, kept out of the debug, sanitizer and memcheck runs
// (label huge): lines of 100,000 and 1,000,000 digits through the whole
// program against their recorded reports, powers of 2 and 3 with exponents
// in the millions, and GMP's way about the length of the primorial, where it
// reduces n modulo P first.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "limb_product.hpp"
#include "long_trial_division.hpp"
#include "natural.hpp"
#include "plain_word_model.hpp"
#include "program_paths.hpp"
#include "run_process.hpp"
#include "word_arithmetic.hpp"

namespace {

using factor::Natural;
using factor::PrimePower;
using testing_support::ProcessResult;
using testing_support::run_process;

using namespace testing_support::programs;

// FNV-1a, 64 bits: the fingerprint of a recorded report.
std::uint64_t fingerprint(const std::string& text) {
  std::uint64_t h = 14695981039346656037ULL;
  for (const char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ULL;
  }
  return h;
}

// `digits` random digits, the first not zero.
std::string random_line(std::size_t digits, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  std::string text(1, static_cast<char>('1' + random() % 9));
  while (text.size() < digits) text += static_cast<char>('0' + random() % 10);
  return text;
}

// A product of powers of `distinct` random primes below 10^6, at least
// `digits` digits long, times `last`: each step multiplies the limbs by the
// cube of one of the primes (below 2^60).
std::string smooth_line(std::size_t digits, std::size_t distinct, std::uint64_t seed,
                        std::uint64_t last) {
  std::mt19937_64 random(seed);
  std::vector<std::uint64_t> limbs = {last};
  const auto bits = static_cast<std::size_t>(static_cast<double>(digits) * 3.3219280948873623);
  std::vector<std::uint64_t> primes;
  while (primes.size() < distinct)
    primes.push_back(
        static_cast<std::uint64_t>(model::primes()[random() % model::primes().size()]));
  while (64 * limbs.size() < bits + 64) {
    const std::uint64_t p = primes[random() % primes.size()];
    factor::multiply_limbs(limbs, p * p * p);
  }
  return Natural::from_limbs(limbs).to_decimal();
}

struct HugeLine {
  const char* name;
  bool needs_gmp;  // the conversions without GMP are quadratic: minutes at 10^6 digits
  std::string (*line)();
  std::size_t report_size;
  std::uint64_t report_fingerprint;
};

// The reports were recorded once, and agree with the GMP peer program's
// (bench/gmp_longfactor) and with the code before GMP's way.
const HugeLine kHugeLines[] = {
    {"random_1e5", false, [] { return random_line(100000, 1); }, 200036, 9484164640228603444ULL},
    {"smooth_1e5", false, [] { return smooth_line(100000, 5000, 2, 1); }, 137812,
     17416488654485036416ULL},
    {"random_1e6", true, [] { return random_line(1000000, 3); }, 2000045, 14145520731390853814ULL},
    {"smooth_times_1000003_1e6", true, [] { return smooth_line(1000000, 300, 4, 1000003); },
     1003908, 17376952828785117398ULL},
};

class HugeLines : public testing::TestWithParam<HugeLine> {};

TEST_P(HugeLines, ReportAsRecorded) {
  const HugeLine& c = GetParam();
#if !FACTOR_LONG_GMP
  if (c.needs_gmp) GTEST_SKIP() << "built without GMP";
#endif
  const std::string line = c.line();
  const ProcessResult got = run_process(kLongfactor, "", {}, line + "\n0\n");
  EXPECT_EQ(got.status, 0);
  EXPECT_EQ(got.err, "");
  ASSERT_EQ(got.out.compare(0, 26, "Prvociselny rozklad cisla "), 0);
  EXPECT_EQ(got.out.size(), c.report_size) << c.name;
  EXPECT_EQ(fingerprint(got.out), c.report_fingerprint) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Lines, HugeLines, testing::ValuesIn(kHugeLines),
                         [](const testing::TestParamInfo<HugeLine>& info) {
                           return std::string(info.param.name);
                         });

#if FACTOR_LONG_GMP
Natural power_product(std::initializer_list<std::pair<unsigned long, unsigned long>> powers) {
  Natural n(1);
  Natural power;
  for (const auto& [base, exponent] : powers) {
    mpz_ui_pow_ui(power.get(), base, exponent);
    mpz_mul(n.get(), n.get(), power.get());
  }
  return n;
}

// Exponents in the millions are found by mpz_remove without a division per
// unit, so each of these takes well under a second.
TEST(HugePowers, ExponentsInTheMillions) {
  struct Case {
    Natural n;
    std::vector<PrimePower> factors;
    std::string cofactor;
  };
  const Case cases[] = {
      {power_product({{2, 3000000}, {3, 2000000}}), {{2, 3000000}, {3, 2000000}}, "1"},
      {power_product({{3, 2100000}, {1000003, 1}}), {{3, 2100000}}, "1000003"},
      {power_product({{3, 1000000}, {5, 1000000}, {999983, 20000}, {1000003, 2}}),
       {{3, 1000000}, {5, 1000000}, {999983, 20000}},
       "1000006000009"},
  };
  for (const Case& c : cases) {
    std::vector<PrimePower> factors;
    const Natural rest = factor::trial_divide_long(c.n, factors);
    EXPECT_EQ(factors, c.factors);
    EXPECT_EQ(rest.to_decimal(), c.cofactor);
  }
}

// GMP's way reduces n modulo P first when n is the longer: numbers of one
// limb fewer than P, as many and one more, random and with the largest
// primes, against the groups.
TEST(HugeGcdWay, AgreesWithTheGroupsAboutTheLengthOfThePrimorial) {
  Natural primorial;
  mpz_primorial_ui(primorial.get(), 999999);
  mpz_tdiv_q_2exp(primorial.get(), primorial.get(), 1);
  const std::size_t size = primorial.size();
  std::mt19937_64 random(41);
  for (const std::size_t limbs : {size - 1, size, size + 1}) {
    std::vector<std::uint64_t> a(limbs);
    for (std::uint64_t& limb : a) limb = random();
    a.back() |= 1;
    a[0] = a[0] / 999983 * 999983;  // often, not always, a multiple: either serves
    const Natural n = Natural::from_limbs(a);
    std::vector<PrimePower> by_gcd, by_groups;
    const Natural gcd_rest = factor::trial_divide_long_by_gcd(n, by_gcd);
    const Natural groups_rest = factor::trial_divide_long_by_groups(n, by_groups);
    EXPECT_EQ(by_gcd, by_groups) << limbs << " limbs";
    EXPECT_EQ(mpz_cmp(gcd_rest.get(), groups_rest.get()), 0) << limbs << " limbs";
  }
}
#endif

}  // namespace
