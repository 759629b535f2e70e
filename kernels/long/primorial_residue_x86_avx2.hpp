// The vector residue: a residue of the primorial P (the product of the odd
// primes below 1,000,000) modulo a long odd number n, P times a unit, by
// Montgomery's reduction in AVX2 lanes; compiled where simd.hpp's
// FACTOR_X86_AVX2 is 1.
// gcd(n, residue) then holds every odd prime below 1,000,000 that divides n,
// each once. Its portable counterpart is the groups' way
// (trial_divide_long_by_groups), which gives the same factors: the long
// trial division chooses between them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "simd.hpp"

#if FACTOR_X86_AVX2
namespace factor {

// Whether n is short enough for the lanes' sums (see the source): below
// about 104,000 bits.
bool vector_residue_fits(std::span<const std::uint64_t> n);

// For an odd n of two limbs or more that vector_residue_fits(), where
// x86_avx2_available(): a value congruent modulo n to P times a unit (a
// power of 2^-26), in 64-bit limbs, least significant first, with no zero
// limb on top.
std::vector<std::uint64_t> primorial_residue_by_vector(std::span<const std::uint64_t> n);

}  // namespace factor
#endif
