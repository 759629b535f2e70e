// wordfactor's kernels against the plain model: the prime tables, the
// trial division, the "%lld" reading and the generator's draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "deadline.hpp"
#include "plain_word_model.hpp"
#include "prime_table.hpp"
#include "primorial.hpp"
#include "primorial_fold_x86_avx2.hpp"
#include "scripted_random.hpp"
#include "stream_capture.hpp"
#include "test_names.hpp"
#include "word_arithmetic.hpp"
#include "word_generator.hpp"
#include "word_primality.hpp"
#include "word_solver.hpp"
#include "word_trial_division.hpp"

using testing_support::capture;
using testing_support::Captured;

namespace {

// The solver under a time limit of its own, so that a walk that a fault
// makes endless fails its test at once.
Captured fast_solve(const std::string& input) {
  return testing_support::within_limit("solve_words", [&] {
    return capture(input, testing_support::through_stream(factor::solve_words));
  });
}
Captured plain_solve(const std::string& input) { return capture(input, model::solve_words); }

TEST(PrimeTable, EqualsThePlainSieve) {
  const auto table = factor::build_prime_table();
  ASSERT_EQ(table.size(), model::primes().size());
  for (std::size_t i = 0; i < table.size(); ++i)
    ASSERT_EQ(table[i], std::uint32_t(model::primes()[i]));
}

TEST(Primality, AgreesWithTrialDivisionNearTheFloor) {
  for (std::uint64_t n = factor::kPrimalityTestFloor; n < factor::kPrimalityTestFloor + 3000; ++n) {
    ASSERT_EQ(factor::is_prime_word(n), model::is_prime(n)) << n;
  }
  // Strong pseudoprimes to several small bases, and large primes.
  EXPECT_FALSE(factor::is_prime_word(3825123056546413051ULL));
  EXPECT_FALSE(factor::is_prime_word(341550071728321ULL));
  EXPECT_TRUE(factor::is_prime_word(18446744073709551557ULL));
  EXPECT_TRUE(factor::is_prime_word(9223372036854775783ULL));
  EXPECT_FALSE(factor::is_prime_word(4611686014132420609ULL));  // (2^31 - 1)^2
}

// Whether n passes the strong test to base 2, by 128-bit remainders.
bool passes_base_2(std::uint64_t n) {
  const auto multiply = [n](std::uint64_t a, std::uint64_t b) {
    return static_cast<std::uint64_t>(factor::uint128{a} * b % n);
  };
  std::uint64_t odd = n - 1;
  int shift = 0;
  for (; odd % 2 == 0; odd /= 2) ++shift;
  std::uint64_t x = 1;
  for (std::uint64_t base = 2, e = odd; e != 0; e /= 2, base = multiply(base, base)) {
    if (e % 2 == 1) x = multiply(x, base);
  }
  for (int k = 0; k < shift; ++k, x = multiply(x, x)) {
    if (x == n - 1 || (k == 0 && x == 1)) return true;
  }
  return false;
}

TEST(Primality, RejectsStrongPseudoprimesToBase2) {
  // Composites that base 2 passes, so the other bases must reject them: the
  // least strong pseudoprimes to the first 4, 5, 6, 7 and 9 prime bases (OEIS
  // A014233) and the least one above the floor.
  for (const std::uint64_t n : {3215031751ULL, 2152302898747ULL, 3474749660383ULL,
                                341550071728321ULL, 3825123056546413051ULL, 1802510669ULL}) {
    EXPECT_TRUE(passes_base_2(n)) << n;
    EXPECT_FALSE(factor::is_prime_word(n)) << n;
    EXPECT_FALSE(model::is_prime(n)) << n;
  }
}

TEST(Primality, IsExactAtTheTopOfTheRange) {
  // The primes from 2^64 - 400 to 2^64 - 1 (OEIS A013603 and its list):
  // the Montgomery arithmetic works at moduli next to 2^64.
  const std::vector<std::uint64_t> offsets = {59, 83, 95, 179, 189, 257, 279, 323, 353, 363};
  for (std::uint64_t k = 1; k <= 400; ++k) {
    const bool prime = std::find(offsets.begin(), offsets.end(), k) != offsets.end();
    EXPECT_EQ(factor::is_prime_word(0 - k), prime) << "2^64 - " << k;
  }
  EXPECT_FALSE(factor::is_prime_word(UINT64_MAX));
  EXPECT_FALSE(factor::is_prime_word(18446744030759878681ULL));  // (2^32 - 5)^2
  EXPECT_FALSE(factor::is_prime_word(18446744065119617025ULL));  // (2^32 - 1)^2
  EXPECT_TRUE(factor::is_prime_word(4294967311ULL));             // the least prime above 2^32
}

struct SolveCase {
  const char* input;
  const char* out;
  int status;
};

class WordSolve : public testing::TestWithParam<SolveCase> {};

TEST_P(WordSolve, ReportsStatusAndMessage) {
  const SolveCase& c = GetParam();
  const Captured got = fast_solve(c.input);
  EXPECT_EQ(got.out, c.out);
  EXPECT_EQ(got.status, c.status);
  EXPECT_EQ(got.err, c.status == 100 ? "Error: Chybny vstup!\n" : "");
  EXPECT_EQ(got, plain_solve(c.input));
}

#define HEADER(n) "Prvociselny rozklad cisla " n " je:\n"
INSTANTIATE_TEST_SUITE_P(
    Cases, WordSolve,
    testing::Values(
        SolveCase{"0", "", 0}, SolveCase{"-0\n", "", 0}, SolveCase{"+0", "", 0},
        SolveCase{"000 junk", "", 0}, SolveCase{"", "", 100}, SolveCase{" \t\r\n\v\f", "", 100},
        SolveCase{"1 0", HEADER("1") "1\n", 0}, SolveCase{"2\n0\n", HEADER("2") "2\n", 0},
        SolveCase{"12 360 1024 0",
                  HEADER("12") "2^2 x 3\n" HEADER("360") "2^3 x 3^2 x 5\n" HEADER("1024") "2^10\n",
                  0},
        SolveCase{"999999 999983 0",
                  HEADER("999999") "3^3 x 7 x 11 x 13 x 37\n" HEADER("999983") "999983\n", 0},
        SolveCase{"1000003 999966000289 0",
                  HEADER("1000003") "1 x 1000003\n" HEADER("999966000289") "999983^2\n", 0},
        SolveCase{"2000006 0", HEADER("2000006") "2 x 1000003\n", 0},
        SolveCase{"9223372036854775807 0",
                  HEADER("9223372036854775807") "7^2 x 73 x 127 x 337 x 92737 x 649657\n", 0},
        SolveCase{"4611686018427387904 0", HEADER("4611686018427387904") "2^62\n", 0},
        SolveCase{"99999999999999999999 0",
                  HEADER("9223372036854775807") "7^2 x 73 x 127 x 337 x 92737 x 649657\n", 0},
        SolveCase{"-99999999999999999999 0", "", 100}, SolveCase{"-5", "", 100},
        SolveCase{"+12 0012 0", HEADER("12") "2^2 x 3\n" HEADER("12") "2^2 x 3\n", 0},
        SolveCase{"12abc", HEADER("12") "2^2 x 3\n", 100},
        SolveCase{"5 6 0", HEADER("5") "5\n" HEADER("6") "2 x 3\n", 0},
        SolveCase{"7", HEADER("7") "7\n", 100},
        SolveCase{"3 4 x 0", HEADER("3") "3\n" HEADER("4") "2^2\n", 100}, SolveCase{"+ 5", "", 100},
        SolveCase{"-", "", 100}, SolveCase{".5", "", 100}, SolveCase{"0x1F", "", 0},
        SolveCase{"0 abc", "", 0}),
    [](const testing::TestParamInfo<SolveCase>& info) {
      return testing_support::readable_name(info.index, info.param.input);
    });
#undef HEADER

// Inputs on which the shortcuts of the fast walk (the square-root bound, the
// primality test, the blocks of eight) could go wrong.
std::vector<long long> hard_numbers() {
  const std::vector<long long> large_primes = {
      1000003, 1000033, 2147483647, 4294967291, 1000000007, 999999999989, 9223372036854775783};
  std::vector<long long> numbers = {1,
                                    2,
                                    3,
                                    4,
                                    999983,
                                    999979,
                                    999961,
                                    1000000,
                                    999966000289,
                                    999983LL * 999979,
                                    997LL * 997 * 997 * 991,
                                    1LL << 62,
                                    INT64_MAX,
                                    INT64_MAX - 1,
                                    INT64_MAX - 24,
                                    3486784401,
                                    1162261467LL * 3,
                                    2147483647LL * 2147483629};
  for (long long q : large_primes) {
    for (long long small : {1LL, 2LL, 3LL, 999983LL, 6LL, 999983LL * 999979}) {
      if (q <= INT64_MAX / small) numbers.push_back(q * small);
    }
    if (q < 3037000499) numbers.push_back(q * q);
  }
  for (long long p : {2LL, 3LL, 5LL, 7LL, 997LL, 65521LL, 999983LL}) {
    for (long long power = p; power <= INT64_MAX / p; power *= p) numbers.push_back(power);
  }
  std::mt19937_64 random(20261222);
  for (int i = 0; i < 600; ++i) numbers.push_back(static_cast<long long>(random() >> 1));
  for (int i = 0; i < 200; ++i)
    numbers.push_back(static_cast<long long>(random() >> (1 + i % 50)) + 1);
  for (int i = 0; i < 200; ++i) {
    // Products of two primes near 2^31, which no table prime divides.
    const auto a = static_cast<long long>(2147483647 - 2 * (random() % 2000));
    const auto b = static_cast<long long>(2147483647 - 2 * (random() % 2000));
    numbers.push_back(a * b);
  }
  for (int i = 0; i < 300; ++i) {
    // Smooth numbers: products of random table primes.
    long long n = 1;
    for (;;) {
      const long long p = model::primes()[random() % model::primes().size()];
      if (n > INT64_MAX / p) break;
      n *= p;
    }
    numbers.push_back(n);
  }
  return numbers;
}

TEST(WordSolve, AgreesWithTheFullWalk) {
  std::string input;
  for (long long n : hard_numbers()) input += std::to_string(n) + '\n';
  input += "0\n";
  const Captured fast = fast_solve(input);
  const Captured plain = plain_solve(input);
  ASSERT_EQ(fast.status, 0);
  EXPECT_EQ(fast.out, plain.out);
}

// Values over the whole unsigned range, the top half above all, where the
// long solver's one-word numbers and cofactors lie: 2^64 - 1 and the values
// below it, squares and products of primes near 2^32 (whose square roots
// sit at the top of 32 bits), powers of small primes near the top, smooth
// numbers times primes near 2^32, and uniform random values.
std::vector<std::uint64_t> whole_range_numbers() {
  std::vector<std::uint64_t> numbers = {0, 1, 2, 3, 1ULL << 63, (1ULL << 63) + 1, (1ULL << 63) - 1};
  for (std::uint64_t k = 1; k <= 400; ++k) numbers.push_back(0 - k);
  std::vector<std::uint64_t> near_2_32;  // primes on both sides of 2^32
  for (std::uint64_t n = (1ULL << 32) - 200; near_2_32.size() < 16; ++n) {
    if (model::is_prime(n)) near_2_32.push_back(n);
  }
  for (std::uint64_t a : near_2_32) {
    for (std::uint64_t b : near_2_32) {
      if (a <= UINT64_MAX / b) numbers.push_back(a * b);
    }
    // A smooth part times a large prime: the cofactor is that prime.
    for (std::uint64_t small : {2ULL, 6ULL, 999983ULL, 999983ULL * 999979ULL, 3ULL * 3 * 3 * 65537})
      if (a <= UINT64_MAX / small) numbers.push_back(a * small);
  }
  numbers.push_back(
      18446744065119617025ULL);  // (2^32 - 1)^2, the first value whose root is 2^32 - 1
  for (std::uint64_t p : {2ULL, 3ULL, 5ULL, 7ULL, 65537ULL, 999983ULL}) {
    std::uint64_t power = p;
    while (power <= UINT64_MAX / p) power *= p;
    for (std::uint64_t q = power; q > power / p / p / p; q /= p) {  // the top powers, times 1 and 2
      numbers.push_back(q);
      if (q <= UINT64_MAX / 2) numbers.push_back(2 * q);
    }
  }
  std::mt19937_64 random(20261223);
  // For the primorial's path: several primes of one segment, or of several,
  // prime powers (whose base the gcd shows once), the largest table primes,
  // each times a large prime or two.
  const auto& primes = model::primes();
  for (int i = 0; i < 300; ++i) {
    const std::uint64_t large = near_2_32[random() % near_2_32.size()];
    std::uint64_t n = (i % 4 == 0) ? large : 1000003;
    for (int k = 0; k < 1 + i % 3; ++k) {
      const std::size_t index =
          i % 5 == 0 ? primes.size() - 1 - random() % 50 : 1 + random() % (primes.size() - 1);
      const std::uint64_t p = static_cast<std::uint64_t>(primes[index]);
      const int power = i % 7 == 0 ? 3 : 1;
      for (int e = 0; e < power; ++e) {
        if (n <= UINT64_MAX / p) n *= p;
      }
    }
    numbers.push_back(n);
  }
  for (int i = 0; i < 300; ++i) numbers.push_back(random() | (1ULL << 63));
  for (int i = 0; i < 200; ++i) numbers.push_back(random() >> (i % 64));
  return numbers;
}

// Odd moduli for the primorial's residues: the limits of the word, products
// of the segments' primes (several per segment, squares, the largest primes
// below 10^6) and random words.
std::vector<std::uint64_t> primorial_moduli() {
  const auto& primes = model::primes();
  std::vector<std::uint64_t> moduli = {3,
                                       5,
                                       (1ULL << 32) + 1,
                                       (1ULL << 63) - 1,
                                       (1ULL << 63) + 1,
                                       UINT64_MAX,
                                       UINT64_MAX - 2,
                                       7927ULL * 7933,
                                       999983ULL * 999979,
                                       999983ULL * 999983 * 999983,
                                       999983ULL * 4294967291ULL};
  std::mt19937_64 random(77);
  for (int round = 0; round < 300; ++round) {
    std::uint64_t n = round % 3 == 0 ? (random() | 1) : 1000003;
    if (round % 3 != 0) {
      for (int k = 0; k < 1 + round % 4; ++k) {
        const auto p = static_cast<std::uint64_t>(primes[1 + random() % (primes.size() - 1)]);
        if (n <= UINT64_MAX / (p * p)) n *= round % 5 == 0 ? p * p : p;
      }
    }
    moduli.push_back(n);
  }
  return moduli;
}

using Residues = std::array<std::uint64_t, factor::kPrimorialSegments>;
using ResidueKernel = Residues (*)(std::uint64_t, std::uint64_t);

// The kernels this processor runs: Hensel's everywhere, the fold where it
// is available, and the choice between them.
std::vector<std::pair<std::string, ResidueKernel>> residue_kernels() {
  std::vector<std::pair<std::string, ResidueKernel>> kernels = {
      {"hensel", factor::primorial_residues_by_hensel}, {"chosen", factor::primorial_residues}};
#if FACTOR_X86_AVX2
  if (factor::x86_avx2_available())
    kernels.emplace_back("fold", factor::primorial_remainders_by_fold);
#endif
  return kernels;
}

TEST(Primorial, ResiduesShowEachSegmentsPrimesOnce) {
  const auto& primes = model::primes();
  const auto segments = factor::primorial_segments();
  for (const auto& [name, kernel] : residue_kernels()) {
    for (const std::uint64_t n : primorial_moduli()) {
      const Residues c = kernel(n, factor::inverse_mod_2_64(n));
      for (std::size_t s = 0; s < factor::kPrimorialSegments; ++s) {
        std::uint64_t expected = 1;  // the primes of the segment that divide n, once each
        for (std::uint32_t k = segments[s].first; k < segments[s].end; ++k) {
          if (n % static_cast<std::uint64_t>(primes[k]) == 0)
            expected *= static_cast<std::uint64_t>(primes[k]);
        }
        ASSERT_LE(c[s], n) << name << " " << n;
        ASSERT_EQ(std::gcd(n, c[s]), expected) << name << " " << n << " segment " << s;
      }
    }
  }
}

// The remainder of segment s's product by n, limb by limb from the top with
// 128-bit %.
std::uint64_t straightforward_remainder(std::uint64_t n, std::size_t s) {
  const auto limbs = factor::primorial_limbs();
  factor::uint128 r = 0;
  for (std::size_t j = factor::primorial_rows(); j-- > 0;)
    r = ((r << 64) | limbs[j * factor::kPrimorialSegments + s]) % n;
  return static_cast<std::uint64_t>(r);
}

// Hensel's residues against the straightforward remainders, scaled as its
// contract says.
TEST(Primorial, HenselResiduesMatchTheStraightforwardRemainders) {
  std::vector<std::uint64_t> moduli = primorial_moduli();
  moduli.resize(40);
  for (const std::uint64_t n : moduli) {
    const Residues hensel = factor::primorial_residues_by_hensel(n, factor::inverse_mod_2_64(n));
    // 2^(64 rows) mod n, by which Hensel's residue is scaled.
    factor::uint128 scale = 1;
    for (std::size_t j = 0; j < factor::primorial_rows(); ++j) scale = (scale << 64) % n;
    for (std::size_t s = 0; s < factor::kPrimorialSegments; ++s) {
      // c == -P_s 2^(-64 rows): c 2^(64 rows) + P_s == 0 (mod n).
      ASSERT_EQ((factor::uint128{hensel[s]} * scale % n + straightforward_remainder(n, s)) % n, 0U)
          << n << " segment " << s;
    }
  }
}

// The vector fold's exact remainders, where this build and processor have it.
TEST(Primorial, FoldGivesTheStraightforwardRemainders) {
#if FACTOR_X86_AVX2
  if (!factor::x86_avx2_available()) GTEST_SKIP() << "the processor has no AVX2";
  std::vector<std::uint64_t> moduli = primorial_moduli();
  moduli.resize(40);
  for (const std::uint64_t n : moduli) {
    const Residues fold = factor::primorial_remainders_by_fold(n, factor::inverse_mod_2_64(n));
    for (std::size_t s = 0; s < factor::kPrimorialSegments; ++s)
      ASSERT_EQ(fold[s], straightforward_remainder(n, s)) << n << " segment " << s;
  }
#else
  GTEST_SKIP() << "this build has no vector fold (portable or not x86-64)";
#endif
}

// One step of the fold against (r C + S) 2^-128 mod n by 128-bit
// remainders and 128 halvings modulo n, at the limits: n next to 2^64, r and
// C at n - 1, the largest sums a block can have (A_0, A_1 below 2^62, A_2
// below 2^60), and sums built so that r C + S passes 2^128 with a low word
// of 0 or 1, whose first step then leaves 2^64 or more; and at small and
// typical values.
TEST(Primorial, FoldStepIsExactAtTheLimits) {
#if FACTOR_X86_AVX2
  using factor::uint128;
  const auto reference = [](std::uint64_t r, uint128 sum, std::uint64_t c, std::uint64_t n) {
    uint128 x = (uint128{r} * c % n + sum % n) % n;
    for (int i = 0; i < 128; ++i) x = x % 2 == 0 ? x / 2 : (x + n) / 2;
    return static_cast<std::uint64_t>(x);
  };
  std::mt19937_64 random(41);
  const std::uint64_t top = std::uint64_t{1} << 62, top2 = std::uint64_t{1} << 60;
  int carried = 0;
  for (const std::uint64_t n :
       {UINT64_MAX, UINT64_MAX - 58, UINT64_MAX - (std::uint64_t{1} << 39),
        std::uint64_t{1} << 63 | 1, std::uint64_t{1000003}, std::uint64_t{3}}) {
    const std::uint64_t inverse = factor::inverse_mod_2_64(n);
    std::vector<std::uint64_t> values = {0, 1, 2, n / 2, n - 2, n - 1};
    for (int i = 0; i < 4; ++i) values.push_back(random() % n);
    for (const std::uint64_t r : values) {
      for (const std::uint64_t c : values) {
        if (r >= n || c >= n) continue;
        const uint128 product = uint128{r} * c;
        std::vector<uint128> sums = {
            0, top - 1 + (uint128{top - 1} << 22) + (uint128{top2 - 1} << 44), top - 1,
            uint128{top2 - 1} << 44,
            random() % top + (uint128{random() % top} << 22) + (uint128{random() % top2} << 44)};
        // Past 2^128 by a little, with a low word of 0 or 1.
        const uint128 to_top = ~uint128{0} - product + 1;
        for (const std::uint64_t low : {0, 1}) {
          const uint128 built = ((to_top >> 64) + 1 + random() % 4) << 64 |
                                (low - static_cast<std::uint64_t>(product));
          if (built >= to_top) sums.push_back(built);
        }
        for (const uint128 sum : sums) {
          if (sum >= uint128{n} << 41) continue;  // S below 2^41 n
          const auto a0 = static_cast<std::uint64_t>(sum) & ((1 << 22) - 1);
          const auto a1 = static_cast<std::uint64_t>(sum >> 22) & ((1 << 22) - 1);
          const auto a2 = static_cast<std::uint64_t>(sum >> 44);
          carried += product > ~uint128{0} - sum;
          ASSERT_EQ(factor::fold_block(r, a0, a1, a2, c, n, inverse), reference(r, sum, c, n))
              << "n " << n << " r " << r << " C " << c << " a " << a0 << " " << a1 << " " << a2;
        }
      }
    }
  }
  EXPECT_GT(carried, 10);  // the carry out of the top word is reached
#else
  GTEST_SKIP() << "this build has no vector fold (portable or not x86-64)";
#endif
}

// trial_divide_word under a time limit of its own.
std::uint64_t bounded_trial_division(std::uint64_t n, std::size_t first,
                                     std::vector<factor::PrimePower>& factors) {
  return testing_support::within_limit(
      "trial_divide_word", [&] { return factor::trial_divide_word(n, first, factors); });
}

TEST(WordKernel, AgreesWithTheUnsignedWalkOverTheWholeRange) {
  std::vector<factor::PrimePower> fast;
  std::vector<model::Factor> plain;
  for (const std::uint64_t n : whole_range_numbers()) {
    fast.clear();
    plain.clear();
    const std::uint64_t cofactor = bounded_trial_division(n, 0, fast);
    if (n < 2) {
      EXPECT_EQ(cofactor, n);
      EXPECT_TRUE(fast.empty());
      continue;
    }
    ASSERT_EQ(cofactor, model::walk_unsigned(n, model::primes(), plain)) << n;
    ASSERT_EQ(fast.size(), plain.size()) << n;
    for (std::size_t i = 0; i < fast.size(); ++i) {
      ASSERT_EQ(fast[i].prime, std::uint32_t(plain[i].prime)) << n;
      ASSERT_EQ(fast[i].exponent, std::uint64_t(plain[i].exponent)) << n;
    }
  }
}

using testing_support::ScriptedRandom;

std::string generated(ScriptedRandom& random) {
  return capture("",
                 [&](std::FILE*, std::FILE* out, std::FILE*) {
                   factor::generate_words(random, out);
                   return 0;
                 })
      .out;
}

TEST(WordGenerator, ReplaysDrawSequences) {
  ScriptedRandom zeros({0, 0, 0, 0});
  EXPECT_EQ(generated(zeros), "4\n0\n");
  EXPECT_EQ(zeros.taken(), 4u);

  ScriptedRandom mixed({17, 1, 11, 5, 19623, 4, 77, 19623, 9, 78, 0, 19624, 0, 0, 0});
  EXPECT_EQ(generated(mixed), "105850303\n87365011\n64\n0\n");
  EXPECT_EQ(mixed.taken(), 15u);
}

TEST(WordGenerator, CountDrawGivesOneToFifteenNumbers) {
  std::vector<int> draws = {14};
  for (int i = 0; i < 15; ++i) draws.insert(draws.end(), {0, 0, 0});
  ScriptedRandom most(draws);
  const std::string text = generated(most);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 16);
  EXPECT_EQ(most.taken(), draws.size());
}

TEST(WordGenerator, LargestNumberIsWrittenInFull) {
  // 37 * 19763 = 731231 stays at the limit, so a last multiplier follows.
  const int i37 = 11, i19763 = 2237, i220063 = 19623;
  ASSERT_EQ(model::primes()[i37], 37);
  ASSERT_EQ(model::primes()[i19763], 19763);
  ScriptedRandom random({0, 2, i37, i19763, i220063});
  EXPECT_EQ(generated(random), "160916887553\n0\n");
}

TEST(WordGenerator, InstancesFactorCompletely) {
  std::mt19937 engine(7);
  for (int run = 0; run < 200; ++run) {
    std::vector<int> draws(106);
    for (int& d : draws) d = static_cast<int>(engine() >> 1);
    ScriptedRandom random(draws);
    const std::string instance = generated(random);
    const Captured solved = fast_solve(instance);
    ASSERT_EQ(solved.status, 0) << instance;
    ASSERT_EQ(solved.out.find("\n1 x "), std::string::npos) << instance;
    ASSERT_EQ(std::count(solved.out.begin(), solved.out.end(), '\n'),
              2 * (std::count(instance.begin(), instance.end(), '\n') - 1));
  }
}

// The long kernels hand the word kernel what is left from a prime index
// on (the first not tried). From every such index that matters, the first
// of the walk, where the walk gives way to the primorial (1,000), the end
// of the smallest primes' groups (1,259) and both sides of each segment's
// ends: the primes at the index itself and after it, with a prime above
// 1,000,000, so that the walk ahead is long and the primorial's segments
// take over; and its square, and three primes in a row, and the last two
// primes of a segment, against the walk over the primes from the index on.
TEST(WordKernel, ResumesFromAnyIndex) {
  const auto primes = factor::build_prime_table();
  std::vector<std::size_t> firsts = {1, 2, 999, 1000, 1001, 1258, 1259, 1260};
  for (const factor::PrimorialSegment& s : factor::primorial_segments()) {
    for (const std::size_t at : {s.first, s.end}) {
      for (std::size_t i = at - 2; i <= at + 1; ++i) {
        if (i >= 1 && i + 3 < primes.size()) firsts.push_back(i);
      }
    }
  }
  for (const std::size_t first : firsts) {
    const std::vector<int> walked(model::primes().begin() + static_cast<std::ptrdiff_t>(first),
                                  model::primes().end());
    const std::uint64_t p = primes[first], q = primes[first + 1], r = primes[first + 2];
    for (const std::uint64_t n :
         {p * q * 1000003, p * p * 1000003, p * q * r, p * q, p * std::uint64_t{4294967291}}) {
      std::vector<factor::PrimePower> fast;
      std::vector<model::Factor> plain;
      const std::uint64_t cofactor = bounded_trial_division(n, first, fast);
      ASSERT_EQ(cofactor, model::walk_unsigned(n, walked, plain)) << n << " from " << first;
      ASSERT_EQ(fast.size(), plain.size()) << n << " from " << first;
      for (std::size_t i = 0; i < fast.size(); ++i) {
        ASSERT_EQ(fast[i].prime, std::uint32_t(plain[i].prime)) << n << " from " << first;
        ASSERT_EQ(fast[i].exponent, std::uint64_t(plain[i].exponent)) << n << " from " << first;
      }
    }
  }
}

}  // namespace
