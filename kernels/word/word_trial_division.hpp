// Trial division of a 64-bit integer by the primes below 1,000,000.
//
// The result is the one a walk over the whole prime table gives: every prime
// factor below 1,000,000 with its exponent, in ascending order, and the
// cofactor, the product of the prime factors above 999,983 (1 if none).
// The walk is shortened without changing that result:
//   - p divides n exactly when n * inverse(p) <= floor((2^64-1)/p), one
//     multiplication per prime, tested eight primes at a time;
//   - once p * p exceeds what is left, what is left is 1 or a prime;
//   - whenever what is left is large enough, a deterministic Miller-Rabin
//     test tells whether it is a prime, which no further prime can divide;
//   - when what is left is composite and the walk ahead is long (over
//     25,000 primes, as for every composite from 10^12 on), the remainders
//     of the primorial and a gcd per segment tell which primes divide it,
//     and only those are walked (primorial.hpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "prime_power.hpp"

namespace factor {

// Appends to factors the prime powers of n over the primes of the table from
// index first on, and returns the cofactor that no prime of the table
// divides. Precondition: no prime of the table before index first divides
// n. Zero has no factorization: it is returned as it is.
std::uint64_t trial_divide_word(std::uint64_t n, std::size_t first,
                                std::vector<PrimePower>& factors);

// The same result by the walk alone, with its square-root bound and its
// primality test but without the primorial: the benchmarks' baseline.
std::uint64_t walk_word(std::uint64_t n, std::size_t first, std::vector<PrimePower>& factors);

}  // namespace factor
