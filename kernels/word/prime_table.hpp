// The table of the 78,498 primes below 1,000,000 and the divisibility data
// derived from it, generated at build time (make_prime_tables.cpp), so that
// no sieve runs when a program starts. The long kernels' groups of primes
// are in prime_groups.hpp.
#pragma once

#include <cstdint>
#include <span>

namespace factor {

// Trial division stops at this bound: every divisor tried is below it.
inline constexpr std::uint32_t kDivisorBound = 1000000;
inline constexpr std::int32_t kPrimeCount = 78498;
inline constexpr std::uint32_t kLargestPrime = 999983;

// p divides n (any 64-bit n) exactly when n * inverse <= limit, where
// inverse is p's inverse modulo 2^64 and limit is floor((2^64 - 1) / p).
struct PrimeDivisor {
  std::uint64_t inverse;
  std::uint64_t limit;
};

// Whether the prime of d divides n.
inline bool divides(std::uint64_t n, const PrimeDivisor& d) { return n * d.inverse <= d.limit; }

// The table of the primes from 2 to 999,983, ascending; its size is the
// prime count, kPrimeCount. The table is built when the program is built,
// so a call costs nothing and every call yields the same table.
std::span<const std::uint32_t> build_prime_table();
// Entry i belongs to build_prime_table()[i]; entry 0 (the prime 2) is unused.
std::span<const PrimeDivisor> prime_divisors();

}  // namespace factor
