// The odd primes below 1,000,000 in groups whose products fit 64 bits, made
// at build time (make_prime_tables.cpp), for the long kernels' residues.
#pragma once

#include <cstdint>
#include <span>

namespace factor {

// Consecutive odd primes whose product fits 64 bits, with the product's
// inverse modulo 2^64: one residue of a long number modulo the product
// answers divisibility by each of them.
struct PrimeGroup {
  std::uint64_t modulus;
  std::uint64_t inverse;
  std::uint32_t first;  // index into build_prime_table() of the group's first prime
  std::uint32_t count;
};

// All odd primes below 1,000,000, in ascending order, group after group.
std::span<const PrimeGroup> prime_groups();

}  // namespace factor
