// Trial division of a 64-bit integer by multiplication with inverses.
#include "word_trial_division.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

#include "prime_table.hpp"
#include "word_primality.hpp"

namespace factor {
namespace {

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

}  // namespace

std::uint64_t trial_divide_word(std::uint64_t n, std::size_t first,
                                std::vector<PrimePower>& factors) {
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
  // Invariant: no prime before index i divides n.
  while (n > 1) {
    if (n >= kPrimalityTestFloor && is_prime_word(n)) return n;
    const std::size_t end = end_of_square_bound(primes, n);
    i = find_divisor(n, divisors.data(), i, end);
    if (i < end) {
      std::uint64_t exponent = 0;
      do {
        n *= divisors[i].inverse;  // the exact quotient n / p
        ++exponent;
      } while (divides(n, divisors[i]));
      factors.push_back({primes[i], exponent});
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

}  // namespace factor
