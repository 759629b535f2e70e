// Software forms of the x86 intrinsics that the vector kernels use, for the
// emulated build (FACTOR_EMULATE_SIMD): SIMDe's under the intrinsics' own
// names, and, for those SIMDe lacks, lane-by-lane definitions here with the
// instructions' documented results (and two where SIMDe's result or its
// reads differ from the instruction's). Included through x86_intrinsics.hpp
// alone.
#pragma once

#define SIMDE_ENABLE_NATIVE_ALIASES
#include <simde/x86/avx512.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "uint128.hpp"

namespace factor::emulated {

using Lanes = std::uint64_t[8];

inline void to_lanes(simde__m512i v, Lanes& lanes) { std::memcpy(lanes, &v, sizeof lanes); }
inline simde__m512i from_lanes(const Lanes& lanes) {
  simde__m512i v;
  std::memcpy(&v, lanes, sizeof lanes);
  return v;
}

constexpr std::uint64_t kLow52 = (std::uint64_t{1} << 52) - 1;

// vpmadd52luq and vpmadd52huq: a + the low (high) 52 bits of the 104-bit
// product of the low 52 bits of b and c, in each lane, wrapping at 2^64.
inline simde__m512i madd52(simde__m512i a, simde__m512i b, simde__m512i c, bool high) {
  Lanes x, y, z;
  to_lanes(a, x);
  to_lanes(b, y);
  to_lanes(c, z);
  for (int i = 0; i < 8; ++i) {
    const uint128 product = uint128{y[i] & kLow52} * (z[i] & kLow52);
    x[i] += static_cast<std::uint64_t>(high ? product >> 52 : product) & kLow52;
  }
  return from_lanes(x);
}

// vpgatherqq with a mask: lane i, where bit i of k is set, read from
// base + index_i scale bytes; the others from src.
inline simde__m512i mask_i64gather_epi64(simde__m512i src, std::uint8_t k, simde__m512i index,
                                         const void* base, int scale) {
  Lanes lanes, at;
  to_lanes(src, lanes);
  to_lanes(index, at);
  for (int i = 0; i < 8; ++i) {
    if ((k >> i & 1) == 0) continue;
    const auto offset = static_cast<std::int64_t>(at[i]) * scale;
    std::memcpy(&lanes[i], static_cast<const char*>(base) + offset, sizeof lanes[i]);
  }
  return from_lanes(lanes);
}

// vpscatterqq: lane i of a written to base + index_i scale bytes, from lane
// 0 up (a later lane wins where two meet).
inline void i64scatter_epi64(void* base, simde__m512i index, simde__m512i a, int scale) {
  Lanes lanes, at;
  to_lanes(a, lanes);
  to_lanes(index, at);
  for (int i = 0; i < 8; ++i) {
    const auto offset = static_cast<std::int64_t>(at[i]) * scale;
    std::memcpy(static_cast<char*>(base) + offset, &lanes[i], sizeof lanes[i]);
  }
}

// vpsrlq with a zeroing mask: lane i shifted right by imm (0 from 64 on)
// where bit i of k is set, 0 elsewhere.
inline simde__m512i maskz_srli_epi64(std::uint8_t k, simde__m512i a, unsigned imm) {
  Lanes lanes;
  to_lanes(a, lanes);
  for (int i = 0; i < 8; ++i) lanes[i] = (k >> i & 1) == 0 || imm > 63 ? 0 : lanes[i] >> imm;
  return from_lanes(lanes);
}

// vfmadd231pd on four doubles: a b + c in each lane, rounded once. (SIMDe's
// form rounds the product and then the sum, which would break the FMA
// fold's exact split of each product into two doubles.)
inline simde__m256d fmadd_pd(simde__m256d a, simde__m256d b, simde__m256d c) {
  double x[4], y[4], z[4];
  std::memcpy(x, &a, sizeof x);
  std::memcpy(y, &b, sizeof y);
  std::memcpy(z, &c, sizeof z);
  for (int i = 0; i < 4; ++i) x[i] = std::fma(x[i], y[i], z[i]);
  simde__m256d r;
  std::memcpy(&r, x, sizeof x);
  return r;
}

// vpmaskmovq's load: lane i read from p + i where the top bit of lane i of
// mask is set, 0 elsewhere, and the other lanes' memory not read. (SIMDe's
// form reads all four, past the end of what the FMA fold's masks guard.)
inline simde__m256i maskload_epi64(const long long* p, simde__m256i mask) {
  std::uint64_t m[4], lanes[4] = {};
  std::memcpy(m, &mask, sizeof m);
  for (int i = 0; i < 4; ++i) {
    if (m[i] >> 63 != 0) std::memcpy(&lanes[i], p + i, sizeof lanes[i]);
  }
  simde__m256i r;
  std::memcpy(&r, lanes, sizeof lanes);
  return r;
}

}  // namespace factor::emulated

// The intrinsics' own names, as SIMDe's aliases are, so that the kernels'
// code reads the same in both builds.
// NOLINTBEGIN(bugprone-reserved-identifier)
#define _mm512_madd52lo_epu64(a, b, c) factor::emulated::madd52(a, b, c, false)
#define _mm512_madd52hi_epu64(a, b, c) factor::emulated::madd52(a, b, c, true)
#define _mm512_mask_i64gather_epi64(src, k, index, base, scale) \
  factor::emulated::mask_i64gather_epi64(src, k, index, base, scale)
#define _mm512_i64scatter_epi64(base, index, a, scale) \
  factor::emulated::i64scatter_epi64(base, index, a, scale)
#define _mm512_maskz_srli_epi64(k, a, imm) factor::emulated::maskz_srli_epi64(k, a, imm)
// SIMDe's aliases of these two give way to ours.
#undef _mm256_fmadd_pd
#define _mm256_fmadd_pd(a, b, c) factor::emulated::fmadd_pd(a, b, c)
#undef _mm256_maskload_epi64
#define _mm256_maskload_epi64(p, mask) factor::emulated::maskload_epi64(p, mask)
// NOLINTEND(bugprone-reserved-identifier)
