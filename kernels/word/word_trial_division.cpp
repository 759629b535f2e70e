// Trial division of a 64-bit integer by multiplication with inverses.
#include "word_trial_division.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <numeric>

#include "prime_table.hpp"
#include "primorial.hpp"
#include "word_arithmetic.hpp"
#include "word_primality.hpp"

namespace factor {
namespace {

// Primes left to walk beyond which the primorial's remainders cost less than
// the walk (about 22,500 pairs of multiplications against one per prime;
// measured in bench/word_bench).
constexpr std::size_t kPrimorialCrossover = 25000;
constexpr std::size_t kWalkedFirst = 1000;

// Index of the first prime of the table whose square exceeds n.
//
// Every prime of the table has its square below kAllSquaresBound (999,983^2
// < 10^12), so from there on the bound is the whole table. Below it the
// integer square root is under 10^6, and (root + 1)^2 cannot wrap: for any
// n up to 2^64 - 1 the root stays exact and the adjustments terminate.
std::size_t end_of_square_bound(std::span<const std::uint32_t> primes, std::uint64_t n) {
  constexpr std::uint64_t kAllSquaresBound = std::uint64_t{kDivisorBound} * kDivisorBound;
  static_assert(std::uint64_t{kLargestPrime} * kLargestPrime < kAllSquaresBound);
  if (n >= kAllSquaresBound) return primes.size();
  std::uint64_t root = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(n)));
  while (root * root > n) --root;
  while ((root + 1) * (root + 1) <= n) ++root;
  return static_cast<std::size_t>(std::upper_bound(primes.begin(), primes.end(), root) -
                                  primes.begin());
}

// Index of the first prime in [i, end) that divides n, or end. Blocks of
// eight primes without a divisor, by far the common case, are passed with
// one branch per block.
std::size_t find_divisor(std::uint64_t n, const PrimeDivisor* divisors, std::size_t i,
                         std::size_t end) {
  constexpr std::size_t kBlock = 8;
  for (; i + kBlock <= end; i += kBlock) {
    bool hit = false;
    for (std::size_t k = i; k < i + kBlock; ++k) hit |= divides(n, divisors[k]);
    if (hit) break;
  }
  for (; i < end; ++i) {
    if (divides(n, divisors[i])) return i;
  }
  return end;
}

// Divides p = primes[k] out of n as often as it goes and appends it with
// its exponent.
void take_prime(std::uint64_t& n, std::size_t k, std::vector<PrimePower>& factors) {
  const std::span<const PrimeDivisor> divisors = prime_divisors();
  std::uint64_t exponent = 0;
  do {
    n *= divisors[k].inverse;  // the exact quotient n / p
    ++exponent;
  } while (divides(n, divisors[k]));
  factors.push_back({build_prime_table()[k], exponent});
}

// The rest of the walk from prime index i on, for an odd n > 1 that no prime
// before i divides, by the primorial's remainders: gcd(n, P) holds the
// primes from i on that divide n, each once. When it is 1 or a single prime
// the walk is done; otherwise for each segment g = gcd(n, c_s) is the
// product of the segment's primes that divide n, each once, and only what g
// holds is walked. Returns the cofactor.
std::uint64_t divide_by_primorial(std::uint64_t n, std::size_t i,
                                  std::vector<PrimePower>& factors) {
  const std::span<const std::uint32_t> primes = build_prime_table();
  const std::span<const PrimeDivisor> divisors = prime_divisors();
  assert(n % 2 == 1 && n > 1);
  const std::uint64_t inverse = inverse_mod_2_64(n);
  const std::array<std::uint64_t, kPrimorialSegments> c = primorial_residues(n, inverse);
  // One gcd first, of n and the product of the residues (times a unit, a
  // power of 2^-64): 1 exactly when no segment's gcd shows a prime, since a
  // prime that divides n and the product divides one of the residues. By
  // far the common case on this path.
  std::uint64_t product = c[0];
  for (std::size_t s = 1; s < kPrimorialSegments; ++s)
    product = montgomery_multiply(product, c[s], n, inverse);
  // So d = gcd(n, product) is the product of the primes from index i on
  // that divide n, each once.
  const std::uint64_t d = std::gcd(n, product);
  if (d == 1) return n;
  if (d / primes[i] < primes[i]) {
    // Below the square of the least prime it may hold, d is that one prime
    // (the common case on this path when a gcd shows one): no segment's gcd
    // is needed.
    const auto k = static_cast<std::size_t>(
        std::lower_bound(primes.begin() + static_cast<std::ptrdiff_t>(i), primes.end(), d) -
        primes.begin());
    take_prime(n, k, factors);
    return n;
  }
  const std::span<const PrimorialSegment> segments = primorial_segments();
  for (std::size_t s = 0; s < kPrimorialSegments; ++s) {
    if (segments[s].end <= i) continue;  // its primes were all tried
    std::uint64_t g = std::gcd(n, c[s]);
    // Invariant: g is the product of the primes of the segment from index k
    // on that divide n, each once; none before k does.
    for (std::size_t k = std::max<std::size_t>(i, segments[s].first); g > 1; ++k) {
      const std::uint64_t p = primes[k];
      if (p * p > g) {
        // No prime below p divides g, so g is itself a prime of the segment.
        k = static_cast<std::size_t>(
            std::lower_bound(primes.begin() + static_cast<std::ptrdiff_t>(k),
                             primes.begin() + segments[s].end, g) -
            primes.begin());
        take_prime(n, k, factors);
        break;
      }
      if (divides(g, divisors[k])) {
        g *= divisors[k].inverse;
        take_prime(n, k, factors);
      }
    }
  }
  return n;
}

// The walk, with the primorial's remainders in place of its long tails when
// use_primorial is set. Invariant: no prime before index i divides n.
template <bool use_primorial>
std::uint64_t divide_word(std::uint64_t n, std::size_t first, std::vector<PrimePower>& factors) {
  const std::span<const std::uint32_t> primes = build_prime_table();
  const std::span<const PrimeDivisor> divisors = prime_divisors();
  if (n == 0) return 0;  // every prime divides zero; there is nothing to report
  std::size_t i = first;
  if (i == 0) {
    i = 1;
    if (n % 2 == 0) {
      const int exponent = std::countr_zero(n);  // below 64: n is not zero
      n >>= exponent;
      factors.push_back({2, static_cast<std::uint64_t>(exponent)});
    }
  }
  while (n > 1) {
    if (n >= kPrimalityTestFloor && is_prime_word(n)) return n;
    const std::size_t end = end_of_square_bound(primes, n);
    if (use_primorial && end > i + kPrimorialCrossover) {
      // The smallest primes are walked first: they divide most numbers, and
      // the walk over them costs far less than the remainders. When none of
      // them divides n, n is unchanged, still composite, and the remainders
      // take over at once.
      if (i < kWalkedFirst) {
        i = find_divisor(n, divisors.data(), i, kWalkedFirst);
        if (i < kWalkedFirst) {
          take_prime(n, i, factors);
          ++i;
          continue;
        }
      }
      return divide_by_primorial(n, i, factors);
    }
    i = find_divisor(n, divisors.data(), i, end);
    if (i < end) {
      take_prime(n, i, factors);
      ++i;
      continue;
    }
    if (end == primes.size()) return n;  // every prime tried; n may be composite
    // No prime up to the square root of n divides it: n is a prime.
    if (n < kDivisorBound) {
      factors.push_back({static_cast<std::uint32_t>(n), 1});
      return 1;
    }
    return n;
  }
  return n;
}

}  // namespace

std::uint64_t trial_divide_word(std::uint64_t n, std::size_t first,
                                std::vector<PrimePower>& factors) {
  return divide_word<true>(n, first, factors);
}

std::uint64_t walk_word(std::uint64_t n, std::size_t first, std::vector<PrimePower>& factors) {
  return divide_word<false>(n, first, factors);
}

}  // namespace factor
