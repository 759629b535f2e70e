// The table of the 78,498 primes below 1,000,000 and the divisibility data
// derived from it, all generated at build time (make_prime_tables.cpp), so
// that no sieve runs when a program starts.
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

// Consecutive odd primes whose product fits 64 bits, with the product's
// inverse modulo 2^64: one residue of a long number modulo the product
// answers divisibility by each of them.
struct PrimeGroup {
  std::uint64_t modulus;
  std::uint64_t inverse;
  std::uint32_t first;  // index into build_prime_table() of the group's first prime
  std::uint32_t count;
};

// The table of the primes from 2 to 999,983, ascending; its size is the
// prime count, kPrimeCount. The table is built when the program is built,
// so a call costs nothing and every call yields the same table.
std::span<const std::uint32_t> build_prime_table();
// Entry i belongs to build_prime_table()[i]; entry 0 (the prime 2) is unused.
std::span<const PrimeDivisor> prime_divisors();
// All odd primes below 1,000,000, in ascending order, group after group.
std::span<const PrimeGroup> prime_groups();

}  // namespace factor
