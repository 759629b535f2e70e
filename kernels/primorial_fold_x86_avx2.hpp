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

}  // namespace factor
#endif
