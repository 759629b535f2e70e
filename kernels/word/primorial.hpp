// The product of the odd primes below 1,000,000, cut into segments of
// consecutive primes, made at build time (make_prime_tables.cpp), and the
// remainders of a number by it.
//
// A number n has a prime factor p below 1,000,000 exactly when p divides
// gcd(n, P mod n), P the product of all of them; with P in kPrimorialSegments
// products P_s of consecutive primes, gcd(n, P_s mod n) holds the primes of
// segment s that divide n, each once. Residues up to a unit (a power of 2^-64,
// a sign) serve as well, since a unit changes no gcd with an odd n.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace factor {

inline constexpr std::size_t kPrimorialSegments = 8;

struct PrimorialSegment {
  std::uint32_t first;  // index into build_prime_table() of the first prime
  std::uint32_t end;    // index past the last
  std::uint32_t limbs;  // 64-bit limbs of the segment's product
};

std::span<const PrimorialSegment> primorial_segments();

// The segments' products, interleaved: limb j of segment s at index
// j * kPrimorialSegments + s, zero above a product's top limb. Its length is
// kPrimorialSegments times primorial_rows().
std::span<const std::uint64_t> primorial_limbs();
std::size_t primorial_rows();

// For an odd n > 1 with inverse n^-1 mod 2^64: for every segment s, a value
// c_s <= n congruent to P_s times a unit modulo n, so that gcd(n, c_s) is the
// product of the primes of segment s that divide n. The one dispatch of this
// kernel: the vector fold (primorial_fold_x86_avx2.hpp, then c_s = P_s mod n)
// where it is compiled and the processor has AVX2, Hensel's recurrence
// elsewhere.
std::array<std::uint64_t, kPrimorialSegments> primorial_residues(std::uint64_t n,
                                                                 std::uint64_t inverse);

// The same by Hensel's recurrence over the segments' limbs, the segments'
// chains interleaved, on every processor (the portable kernel): c_s <= n,
// congruent to -P_s 2^(-64 primorial_rows()).
std::array<std::uint64_t, kPrimorialSegments> primorial_residues_by_hensel(std::uint64_t n,
                                                                           std::uint64_t inverse);

}  // namespace factor
