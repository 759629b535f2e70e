// Trial division of long numbers, on the same inputs in one run: the fast
// kernel against the groups alone (BM_FastKernel, BM_GroupsKernel), each of
// its ways alone at the lengths where they cross (the fold, the primorial's
// remainder, the groups and GMP's gcd: BM_Short*, BM_Way*), random and
// nearly smooth numbers (BM_ByKind), whole lines against the GMP peer
// (BM_Line*, BM_GmpPeer), the plain digit-by-digit model (BM_PlainModel),
// and the generator's question by the smoothness test and by the criterion
// (BM_FastTest, BM_Candidate*).
// Where the model is too slow for the full divisor range, it runs with the
// divisors below 100,000 only; its time times the counter "scale_to_full"
// estimates the whole range, since every divisor costs one pass over the
// same digits.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "decimal_product.hpp"
#include "fold_dispatch.hpp"
#include "limb_product.hpp"
#include "long_factorization.hpp"
#include "long_trial_division.hpp"
#include "multiword_fold.hpp"
#include "multiword_fold52.hpp"
#include "natural.hpp"
#include "plain_long_model.hpp"
#include "prime_table.hpp"
#include "report.hpp"
#include "smoothness.hpp"
#include "word_arithmetic.hpp"
#include "word_primality.hpp"
#ifdef FACTOR_HAVE_GMP
#include <map>

#include "gmp_peer.hpp"
#include "long_inputs.hpp"
#endif

namespace {

// A number of about `digits` digits with no prime factor below 1,000,000:
// a power of 1,000,003 (7 digits), padded with one more factor.
std::string hard_number(std::size_t digits) {
  std::string text = "1";
  while (text.size() + 6 < digits) text = factor::decimal_product(text, 1000003);
  return text;
}

// The lengths in digits at which the kernels and GMP are timed.
void lengths(benchmark::internal::Benchmark* benchmark) {
  for (const int digits : {100, 150, 300, 400, 600, 1000, 3000}) benchmark->Arg(digits);
  benchmark->Unit(benchmark::kMicrosecond);
}

using LongKernel = factor::Natural (*)(factor::Natural, std::vector<factor::PrimePower>&);

// A kernel on a number of state.range(0) digits with no factor below 10^6.
void run_on_hard_number(benchmark::State& state, LongKernel kernel) {
  const std::string digits = hard_number(static_cast<std::size_t>(state.range(0)));
  const factor::Natural n = factor::Natural::from_digits(digits);
  std::vector<factor::PrimePower> factors;
  for (auto _ : state) {
    factors.clear();
    benchmark::DoNotOptimize(kernel(n, factors));
  }
  state.SetLabel(std::to_string(digits.size()) + " digits, no factor below 1e6");
}

void BM_FastKernel(benchmark::State& state) {
  run_on_hard_number(state, factor::trial_divide_long);
}
BENCHMARK(BM_FastKernel)->Apply(lengths);

// The groups' residues alone, the kernel's way below kVectorResidueMinLimbs
// and without the vector remainder: where they cross is the threshold.
void BM_GroupsKernel(benchmark::State& state) {
  run_on_hard_number(state, factor::trial_divide_long_by_groups);
}
BENCHMARK(BM_GroupsKernel)->Apply(lengths);

// A number of exactly `digits` digits (14 or more) with no prime factor
// below 1,000,000: a product of random primes of 7 to 19 digits, different
// for each seed. A product has the sum of its factors' digits or one fewer,
// so the last factor's length is tried both ways until the count is exact.
std::string product_of_large_primes(std::size_t digits, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  const auto prime_of = [&](std::size_t length) {  // a random prime of `length` digits
    std::uint64_t low = 1;
    for (std::size_t i = 1; i < length; ++i) low *= 10;
    for (std::uint64_t p = (low + random() % (9 * low)) | 1;; p += 2) {
      if (p >= 10 * low) p = low + 1;
      if (factor::is_prime_word(p)) return p;
    }
  };
  const auto times = [](const factor::Natural& n, std::uint64_t p) {
    std::vector<std::uint64_t> limbs(n.limbs().begin(), n.limbs().end());
    factor::multiply_limbs(limbs, p);
    return factor::Natural::from_limbs(limbs);
  };
  factor::Natural n(1);
  std::size_t have = 0;  // digits of n (none for 1)
  while (digits - have > 19) {
    n = times(n, prime_of(std::min<std::size_t>(19, digits - have - 7)));
    have = n.to_decimal().size();
  }
  for (std::size_t length = digits - have;;
       length = length == digits - have ? length + 1 : length - 1) {
    if (length < 7 || length > 19) continue;
    std::string text = times(n, prime_of(length)).to_decimal();
    if (text.size() == digits) return text;
  }
}

// Numbers of 2 to 104 limbs with no factor below 10^6,
// by each way of the long trial division (0 the fold, 1 the vector
// remainder, 2 the groups alone) and by GMP: the fold against the ways it
// replaced, and where each fold crosses the vector remainder.
constexpr int kShortLengths[] = {20,  40,  60,  80,  100, 120, 135,  150,  200,  250,  300,  350,
                                 450, 500, 550, 600, 700, 800, 1000, 1400, 1500, 1600, 1800, 2000};
void short_lengths(benchmark::internal::Benchmark* benchmark) {
  for (const int digits : kShortLengths) benchmark->Arg(digits);
  benchmark->Unit(benchmark::kMicrosecond);
}
// Those that a fold takes: up to `limbs` limbs (a number of D digits has at
// most 3.33 D bits).
void lengths_up_to(benchmark::internal::Benchmark* benchmark, std::size_t limbs) {
  for (const int digits : kShortLengths) {
    if (digits * 3322 / 1000 + 1 <= 64 * static_cast<int>(limbs)) benchmark->Arg(digits);
  }
  benchmark->Unit(benchmark::kMicrosecond);
}
void fold_lengths(benchmark::internal::Benchmark* benchmark) {
  lengths_up_to(benchmark, factor::kFold52MaxLimbs);
}
void fold32_lengths(benchmark::internal::Benchmark* benchmark) {
  lengths_up_to(benchmark, factor::kFold32MaxLimbs);
}

// A kernel on 16 numbers of state.range(0) digits with no factor below 10^6,
// in turn.
void run_on_large_primes(benchmark::State& state, LongKernel kernel) {
  const auto digits = static_cast<std::size_t>(state.range(0));
  std::vector<factor::Natural> numbers;
  for (std::uint64_t seed = 0; seed < 16; ++seed)
    numbers.push_back(factor::Natural::from_digits(product_of_large_primes(digits, seed)));
  std::vector<factor::PrimePower> factors;
  std::size_t i = 0;
  for (auto _ : state) {
    factors.clear();
    benchmark::DoNotOptimize(kernel(numbers[i++ % numbers.size()], factors));
  }
  state.SetLabel(std::to_string(digits) + " digits, " + std::to_string(numbers[0].size()) +
                 " limbs, no factor below 1e6");
}

template <factor::LongWay kWay>
factor::Natural by_way(factor::Natural n, std::vector<factor::PrimePower>& factors) {
  return factor::trial_divide_long_by(kWay, std::move(n), factors);
}

void BM_ShortByFold(benchmark::State& state) {
  run_on_large_primes(state, by_way<factor::LongWay::kFold>);
}
BENCHMARK(BM_ShortByFold)->Apply(fold_lengths);

// The folds' residues alone, in 32-bit digits (AVX2 or portable sums) and
// in 52-bit digits (IFMA, FMA or portable), each in the lanes that the
// dispatch gives it here, on the same numbers.
using FoldResidue = std::vector<std::uint64_t> (*)(std::span<const std::uint64_t>,
                                                   factor::FoldLanes);
void run_residue(benchmark::State& state, FoldResidue residue, factor::FoldLanes lanes) {
  const factor::Natural n = factor::Natural::from_digits(
      product_of_large_primes(static_cast<std::size_t>(state.range(0)), 0));
  for (auto _ : state) benchmark::DoNotOptimize(residue(n.limbs(), lanes));
  state.SetLabel(std::to_string(n.size()) + " limbs");
}
void BM_ResidueByFold32(benchmark::State& state) {
  run_residue(state, factor::primorial_residue_by_fold32, factor::fold_choice().lanes32);
}
BENCHMARK(BM_ResidueByFold32)->Apply(fold32_lengths);
void BM_ResidueByFold52(benchmark::State& state) {
  run_residue(state, factor::primorial_residue_by_fold52, factor::fold_choice().lanes52);
}
BENCHMARK(BM_ResidueByFold52)->Apply(fold_lengths);

void BM_ShortByRemainder(benchmark::State& state) {
  run_on_large_primes(state, by_way<factor::LongWay::kVectorResidue>);
}
BENCHMARK(BM_ShortByRemainder)->Apply(short_lengths);

void BM_ShortByGroups(benchmark::State& state) {
  run_on_large_primes(state, factor::trial_divide_long_by_groups);
}
BENCHMARK(BM_ShortByGroups)->Apply(short_lengths);

#ifdef FACTOR_HAVE_GMP
void BM_ShortGmpPeer(benchmark::State& state) {
  static peer::GmpPrimorial gmp;
  gmp.set(product_of_large_primes(static_cast<std::size_t>(state.range(0)), 0));
  for (auto _ : state) benchmark::DoNotOptimize(gmp.has_small_factor());
  state.SetLabel(std::to_string(state.range(0)) + " digits, mpz_mod by the primorial + mpz_gcd");
}
BENCHMARK(BM_ShortGmpPeer)->Apply(short_lengths);
#endif

// Random numbers and nearly smooth ones (products of random primes below
// 1,000,000) of 1,000 digits: the kernel (0) and the groups alone (1).
std::string number_of_kind(int kind) {
  std::mt19937_64 random(99);
  if (kind == 0) {
    std::string text;
    for (int i = 0; i < 1000; ++i) text += static_cast<char>('0' + random() % 10);
    text[0] = '7';
    return text;
  }
  const auto primes = factor::build_prime_table();
  std::string text(1, '1');
  while (text.size() < 1000) text = factor::decimal_product(text, primes[random() % primes.size()]);
  return text;
}

void BM_ByKind(benchmark::State& state) {
  const factor::Natural n =
      factor::Natural::from_digits(number_of_kind(static_cast<int>(state.range(0))));
  const bool groups = state.range(1) == 1;
  const LongKernel kernel =
      groups ? factor::trial_divide_long_by_groups : factor::trial_divide_long;
  std::vector<factor::PrimePower> factors;
  for (auto _ : state) {
    factors.clear();
    benchmark::DoNotOptimize(kernel(n, factors));
  }
  state.SetLabel(std::string(state.range(0) == 0 ? "random" : "nearly smooth") + ", 1000 digits, " +
                 (groups ? "groups alone" : "kernel"));
}
BENCHMARK(BM_ByKind)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);

// A random number of `digits` digits, its first digit not zero.
std::string random_number(std::size_t digits) {
  std::mt19937_64 random(digits);
  std::string text(1, static_cast<char>('1' + random() % 9));
  while (text.size() < digits) text += static_cast<char>('0' + random() % 10);
  return text;
}

// Each way of the long trial division alone, on numbers with no factor
// below 10^6 (kind 0) and random ones (kind 1), at the lengths where the
// switches between them stand: the groups, the primorial's remainder
// (within the lanes' limit) and, built with GMP, the gcd with the whole
// primorial.
void way_lengths(benchmark::internal::Benchmark* benchmark) {
  for (const int digits : {1000, 2000, 3000, 4000, 5000, 6000, 7000, 10000, 15000, 20000, 30000})
    for (const int kind : {0, 1}) benchmark->Args({digits, kind});
  benchmark->Unit(benchmark::kMicrosecond);
}

void run_way(benchmark::State& state, LongKernel way) {
  const auto digits = static_cast<std::size_t>(state.range(0));
  const std::string text = state.range(1) == 0 ? hard_number(digits) : random_number(digits);
  const factor::Natural n = factor::Natural::from_digits(text);
  std::vector<factor::PrimePower> factors;
  for (auto _ : state) {
    factors.clear();
    benchmark::DoNotOptimize(way(n, factors));
  }
  state.SetLabel(std::to_string(text.size()) +
                 (state.range(1) == 0 ? " digits, no factor below 1e6" : " digits, random"));
}

void BM_WayGroups(benchmark::State& state) { run_way(state, factor::trial_divide_long_by_groups); }
BENCHMARK(BM_WayGroups)->Apply(way_lengths);

#if FACTOR_X86_AVX2
void BM_WayRemainder(benchmark::State& state) {
  if (!factor::x86_avx2_available()) {
    state.SkipWithError("no AVX2 on this processor");
    return;
  }
  run_way(state, by_way<factor::LongWay::kVectorResidue>);
}
BENCHMARK(BM_WayRemainder)->Apply(way_lengths);
#endif

#if FACTOR_LONG_GMP
void BM_WayGcd(benchmark::State& state) { run_way(state, factor::trial_divide_long_by_gcd); }
BENCHMARK(BM_WayGcd)->Apply(way_lengths);
#endif

#ifdef FACTOR_HAVE_GMP
// Whole lines, side by side with the GMP peer program's work on the same
// line: longfactor's report (the binary number from the digits, the trial
// division, the cofactor in decimal) against GmpFactorizer's (mpz_set_str,
// mpz_gcd with the primorial, mpz_remove, mpz_get_str), at every length
// from 20 to 1,000,000 digits, on the rough numbers (no factor below 10^6:
// primes and products of two or three factors) and on random ones. Each
// iteration takes the next of a few numbers of the kind.
void line_lengths(benchmark::internal::Benchmark* benchmark) {
  for (const int digits : {20, 100, 1000, 10000, 100000, 1000000})
    for (const int kind : {0, 1}) benchmark->Args({digits, kind});
  benchmark->Unit(benchmark::kMicrosecond);
}

// The numbers of state's length and kind (0 rough, 1 random), made once:
// three, one of each number of factors, for the rough ones.
const std::vector<std::string>& lines(const benchmark::State& state) {
  static std::map<std::pair<std::int64_t, std::int64_t>, std::vector<std::string>> made;
  std::vector<std::string>& texts = made[{state.range(0), state.range(1)}];
  if (texts.empty()) {
    peer::LongInputs inputs(static_cast<unsigned long>(state.range(0)));
    const std::size_t count = state.range(0) >= 100000 ? 3 : 6;
    for (std::size_t i = 0; i < count; ++i)
      texts.push_back(
          inputs.number(state.range(1) == 0, static_cast<unsigned long>(state.range(0)), i));
  }
  return texts;
}

void label_line(benchmark::State& state, const char* who) {
  state.SetLabel(std::to_string(state.range(0)) +
                 (state.range(1) == 0 ? " digits, rough, " : " digits, random, ") + who);
}

void BM_LineLongfactor(benchmark::State& state) {
  const std::vector<std::string>& texts = lines(state);
  std::vector<factor::PrimePower> factors;
  std::string report;
  std::string cofactor;
  std::size_t i = 0;
  for (auto _ : state) {
    // The solver's steps for a line (long_solver.cpp).
    const std::string& digits = texts[i++ % texts.size()];
    report.clear();
    factor::append_header(report, digits);
    factors.clear();
    std::string_view cofactor_digits;
    if (factor::trial_divide_decimal(digits, factors, cofactor))
      cofactor_digits = factors.empty() ? std::string_view(digits) : std::string_view(cofactor);
    factor::append_factor_line(report, factors, cofactor_digits);
    benchmark::DoNotOptimize(report.data());
  }
  label_line(state, "longfactor");
}
BENCHMARK(BM_LineLongfactor)->Apply(line_lengths);

void BM_LineGmpPeer(benchmark::State& state) {
  static peer::GmpFactorizer gmp;
  const std::vector<std::string>& texts = lines(state);
  std::string report;
  std::size_t i = 0;
  for (auto _ : state) {
    report.clear();
    gmp.report(texts[i++ % texts.size()], report);
    benchmark::DoNotOptimize(report.data());
  }
  label_line(state, "GMP peer");
}
BENCHMARK(BM_LineGmpPeer)->Apply(line_lengths);

// GMP's remainder of the primorial and gcd on the same numbers.
void BM_GmpPeer(benchmark::State& state) {
  static peer::GmpPrimorial gmp;
  const std::string digits = hard_number(static_cast<std::size_t>(state.range(0)));
  gmp.set(digits);
  for (auto _ : state) benchmark::DoNotOptimize(gmp.has_small_factor());
  state.SetLabel(std::to_string(digits.size()) + " digits, mpz_mod by the primorial + mpz_gcd");
}
BENCHMARK(BM_GmpPeer)->Apply(lengths);
#endif

// The model's trial division by every integer from 2 to bound - 1.
void plain_trial_division(model::Digits n, int bound) {
  for (int j = 2; j < bound; ++j) {
    while (model::modulo(n, j) == 0) model::divide(n, j);
  }
  benchmark::DoNotOptimize(n.digit_count);
}

void BM_PlainModel(benchmark::State& state) {
  const std::string text = hard_number(static_cast<std::size_t>(state.range(0)));
  const int bound = static_cast<int>(state.range(1));
  model::Digits n;
  model::parse(text.c_str(), n);
  for (auto _ : state) plain_trial_division(n, bound);
  state.counters["scale_to_full"] = static_cast<double>(999998) / (bound - 2);
  state.SetLabel(std::to_string(text.size()) + " digits, divisors below " + std::to_string(bound));
}
BENCHMARK(BM_PlainModel)->Args({100, 1000000})->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainModel)->Args({1000, 100000})->Iterations(3)->Unit(benchmark::kMillisecond);

// The smoothness test on a 98-digit candidate that fails it.
const std::string kCandidate = [] {
  std::string s(98, '7');
  s.back() = '1';
  return s;
}();

void BM_FastTest(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(factor::test(kCandidate.c_str()));
}
BENCHMARK(BM_FastTest)->Unit(benchmark::kMicrosecond);

// The generator's question of its candidates, smooth or not, on random
// candidates of the given length (as the generator draws them: no leading
// zero; almost none smooth): by the trial division of test, and by the
// primorial criterion of accepts.
std::vector<std::string> candidates(std::size_t digits) {
  std::mt19937_64 random(digits);
  std::vector<std::string> texts(16);
  for (std::string& text : texts) {
    text = static_cast<char>('1' + random() % 9);
    while (text.size() < digits) text += static_cast<char>('0' + random() % 10);
  }
  return texts;
}

void BM_CandidateByTest(benchmark::State& state) {
  const std::vector<std::string> texts = candidates(static_cast<std::size_t>(state.range(0)));
  std::size_t i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(factor::test(texts[i++ % texts.size()].c_str()) == 0);
  state.SetLabel(std::to_string(state.range(0)) + " digits, trial division");
}
BENCHMARK(BM_CandidateByTest)->DenseRange(20, 100, 20)->Unit(benchmark::kMicrosecond);

void BM_CandidateByCriterion(benchmark::State& state) {
  const std::vector<std::string> texts = candidates(static_cast<std::size_t>(state.range(0)));
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(factor::accepts(texts[i++ % texts.size()].c_str()));
  state.SetLabel(std::to_string(state.range(0)) + " digits, primorial criterion");
}
BENCHMARK(BM_CandidateByCriterion)->DenseRange(20, 100, 20)->Unit(benchmark::kMicrosecond);

void BM_PlainTest(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(model::test(kCandidate.c_str()));
}
BENCHMARK(BM_PlainTest)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
