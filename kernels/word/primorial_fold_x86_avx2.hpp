// The primorial's segments reduced modulo one word by a vector fold in AVX2
// lanes: the x86 twin of Hensel's recurrence (primorial.hpp), compiled where
// simd.hpp's FACTOR_X86_AVX2 is 1.
#pragma once

#include <array>
#include <cstdint>

#include "primorial.hpp"
#include "simd.hpp"

#if FACTOR_X86_AVX2
namespace factor {

// For an odd n > 1 with inverse n^-1 mod 2^64, where x86_avx2_available():
// the exact remainders c_s = P_s mod n, for every segment s.
std::array<std::uint64_t, kPrimorialSegments> primorial_remainders_by_fold(std::uint64_t n,
                                                                           std::uint64_t inverse);

// One step of the fold's Horner rule over its blocks, open to the tests for
// the carry out of r C + S, which the primorial's own blocks as good as
// never reach: (r C + S) 2^-128 mod n in [0, n), for r, C < n and
// S = a0 + a1 2^22 + a2 2^44 below 2^41 n.
std::uint64_t fold_block(std::uint64_t r, std::uint64_t a0, std::uint64_t a1, std::uint64_t a2,
                         std::uint64_t carry, std::uint64_t n, std::uint64_t inverse);

}  // namespace factor
#endif
