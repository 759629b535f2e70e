// Trial division of 64-bit numbers, on the same inputs in one run: the fast
// kernel (BM_Fast), the walk over the prime table alone without the
// primorial (BM_Walk), GMP's remainder of the primorial and gcd where GMP is
// installed (BM_GmpPeer), the plain walk of 64-bit % over the whole table
// (BM_PlainWalk; unsigned, so that it reaches the top of the range), and the
// primorial's residues by Hensel's recurrence and by the vector fold
// (BM_Residues).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "plain_word_model.hpp"
#ifdef FACTOR_HAVE_GMP
#include "gmp_peer.hpp"
#endif
#include "primorial.hpp"
#include "primorial_fold_x86_avx2.hpp"
#include "word_arithmetic.hpp"
#include "word_primality.hpp"
#include "word_trial_division.hpp"

namespace {

std::uint64_t next_prime_below(std::uint64_t n) {
  while (!model::is_prime(n)) --n;
  return n;
}

// Inputs of one kind, 64 of them, fixed by the seed.
std::vector<std::uint64_t> inputs(int kind) {
  std::mt19937_64 random(12345 + kind);
  std::vector<std::uint64_t> numbers;
  for (int i = 0; i < 64; ++i) {
    switch (kind) {
      case 0: {  // a product of two 31-bit primes: no factor below 1,000,000
        const std::uint64_t a = next_prime_below((1u << 31) - 1 - random() % 100000);
        const std::uint64_t b = next_prime_below((1u << 31) - 1 - random() % 100000);
        numbers.push_back(a * b);
        break;
      }
      case 1: {  // a 63-bit prime
        std::uint64_t p = (random() >> 1) | (1ULL << 62) | 1;
        while (!factor::is_prime_word(p)) p -= 2;
        numbers.push_back(p);
        break;
      }
      case 2:  // a random 63-bit number
        numbers.push_back(random() >> 1);
        break;
      case 3: {  // a product of two 32-bit primes, near 2^64
        const std::uint64_t a = next_prime_below(0xFFFFFFFFu - random() % 100000);
        const std::uint64_t b = next_prime_below(0xFFFFFFFFu - random() % 100000);
        numbers.push_back(a * b);
        break;
      }
      case 4:  // a random 64-bit number with its top bit set
        numbers.push_back(random() | (1ULL << 63));
        break;
      default:  // the hard mix: a 63-bit prime, a semiprime, a prime near 10^6 times a large one
        if (i % 3 == 0) {
          std::uint64_t p = (random() >> 1) | (1ULL << 62) | 1;
          while (!factor::is_prime_word(p)) p -= 2;
          numbers.push_back(p);
        } else if (i % 3 == 1) {
          numbers.push_back(next_prime_below((1u << 31) - 1 - random() % 100000) *
                            next_prime_below((1u << 31) - 1 - random() % 100000));
        } else {
          numbers.push_back(next_prime_below(999983 - random() % 1000) *
                            next_prime_below((1ULL << 43) - random() % 100000));
        }
    }
  }
  return numbers;
}

const char* const kKindNames[] = {"semiprime_2x31bit", "prime_63bit",  "random_63bit",
                                  "semiprime_2x32bit", "random_64bit", "hard_mix"};

void BM_Fast(benchmark::State& state) {
  const auto numbers = inputs(static_cast<int>(state.range(0)));
  std::vector<factor::PrimePower> factors;
  std::size_t i = 0;
  for (auto _ : state) {
    factors.clear();
    benchmark::DoNotOptimize(factor::trial_divide_word(numbers[i++ % numbers.size()], 0, factors));
  }
  state.SetLabel(kKindNames[state.range(0)]);
}

void BM_Walk(benchmark::State& state) {
  const auto numbers = inputs(static_cast<int>(state.range(0)));
  std::vector<factor::PrimePower> factors;
  std::size_t i = 0;
  for (auto _ : state) {
    factors.clear();
    benchmark::DoNotOptimize(factor::walk_word(numbers[i++ % numbers.size()], 0, factors));
  }
  state.SetLabel(kKindNames[state.range(0)]);
}

#ifdef FACTOR_HAVE_GMP
// GMP's remainder of the primorial and gcd, which only tells whether a
// factor below 1,000,000 exists: less than the kernels find.
void BM_GmpPeer(benchmark::State& state) {
  static peer::GmpPrimorial gmp;
  const auto numbers = inputs(static_cast<int>(state.range(0)));
  std::vector<std::string> texts;
  texts.reserve(numbers.size());
  for (const std::uint64_t n : numbers) texts.push_back(std::to_string(n));
  std::size_t i = 0;
  for (auto _ : state) {
    gmp.set(texts[i++ % texts.size()]);
    benchmark::DoNotOptimize(gmp.has_small_factor());
  }
  state.SetLabel(kKindNames[state.range(0)]);
}
BENCHMARK(BM_GmpPeer)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);
#endif

void BM_PlainWalk(benchmark::State& state) {
  const auto numbers = inputs(static_cast<int>(state.range(0)));
  const auto& primes = model::primes();
  std::vector<model::Factor> factors;
  std::size_t i = 0;
  for (auto _ : state) {
    factors.clear();
    benchmark::DoNotOptimize(model::walk_unsigned(numbers[i++ % numbers.size()], primes, factors));
  }
  state.SetLabel(kKindNames[state.range(0)]);
}

// The primorial's residues alone, on the semiprimes: 0 Hensel's recurrence,
// 1 the vector fold (where the processor has it).
void BM_Residues(benchmark::State& state) {
  auto kernel = factor::primorial_residues_by_hensel;
  if (state.range(0) == 1) {
#if FACTOR_X86_AVX2
    if (factor::x86_avx2_available()) kernel = factor::primorial_remainders_by_fold;
#endif
    if (kernel == factor::primorial_residues_by_hensel) {
      state.SkipWithError("no vector fold in this build or on this processor");
      return;
    }
  }
  const auto numbers = inputs(0);
  std::size_t i = 0;
  for (auto _ : state) {
    const std::uint64_t n = numbers[i++ % numbers.size()];
    benchmark::DoNotOptimize(kernel(n, factor::inverse_mod_2_64(n)));
  }
  state.SetLabel(state.range(0) == 0 ? "hensel" : "fold");
}

BENCHMARK(BM_Residues)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Fast)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Walk)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainWalk)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

}  // namespace
