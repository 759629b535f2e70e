// The block of the fold in 52-bit digits in AVX-512 IFMA lanes: the eight
// segments' digits of a position in one vector, times a broadcast piece of
// the position's weight by vpmadd52luq and vpmadd52huq, which add the low
// and the high 52 bits of each product to their 64-bit lanes (exact: see
// multiword_fold52.cpp); then the digits of the sums, carried in the lanes.
// Compiled where simd.hpp's FACTOR_X86_AVX512 is 1.
#include "multiword_fold52_x86_avx512.hpp"

#if FACTOR_X86_AVX512
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "primorial.hpp"
#include "x86_intrinsics.hpp"

namespace factor::fold52_detail {
namespace {

static_assert(kPrimorialSegments == 8, "one vector of eight segments");

// Pieces per pass over the block's rows: two accumulators a piece, sixteen
// of the thirty-two registers, enough to cover the multiply-adds' latency.
constexpr std::size_t kMostPerPass = 8;

// The sums of pieces [0, K) of pieces (a row of stride pieces per position)
// over the rows from row on, into lo and hi.
template <std::size_t K>
FACTOR_TARGET("avx512f,avx512ifma")
__attribute__((always_inline)) inline void add_rows(const std::uint64_t* row, std::size_t rows,
                                                    const std::uint64_t* pieces, std::size_t stride,
                                                    __m512i (&lo)[K], __m512i (&hi)[K]) {
  for (std::size_t j = 0; j < rows; ++j, row += kPrimorialSegments, pieces += stride) {
    const __m512i y = _mm512_load_si512(row);
#pragma GCC unroll 8
    for (std::size_t i = 0; i < K; ++i) {
      const __m512i w = _mm512_set1_epi64(static_cast<long long>(pieces[i]));
      lo[i] = _mm512_madd52lo_epu64(lo[i], y, w);
      hi[i] = _mm512_madd52hi_epu64(hi[i], y, w);
    }
  }
}

// The digits' columns so far: the carry into the next digit, and the high
// sum of the piece below it.
struct Columns {
  __m512i carry;
  __m512i high;
};

// The sums of pieces [0, K) over the block's positions, then digits [0, K)
// from them (digit first + i of the block's S, out 64-byte aligned), the
// columns carried in and out.
template <std::size_t K>
FACTOR_TARGET("avx512f,avx512ifma")
void pass(const std::uint64_t* block, std::size_t rows, const std::uint64_t* carried,
          std::size_t carried_rows, const std::uint64_t* pieces, std::size_t stride,
          std::uint64_t* out, Columns& columns) {
  __m512i lo[K];
  __m512i hi[K];
  for (std::size_t i = 0; i < K; ++i) lo[i] = hi[i] = _mm512_setzero_si512();
  add_rows(block, rows, pieces, stride, lo, hi);
  add_rows(carried, carried_rows, pieces + rows * stride, stride, lo, hi);
  const __m512i mask = _mm512_set1_epi64(static_cast<long long>(kDigitMask));
  for (std::size_t i = 0; i < K; ++i) {
    const __m512i t = _mm512_add_epi64(_mm512_add_epi64(columns.carry, lo[i]), columns.high);
    _mm512_store_si512(out + i * kPrimorialSegments, _mm512_and_si512(t, mask));
    // (The unmasked shift warns in GCC 12.)
    columns.carry = _mm512_maskz_srli_epi64(0xFF, t, kDigitBits);
    columns.high = hi[i];
  }
}

using Pass = void (*)(const std::uint64_t*, std::size_t, const std::uint64_t*, std::size_t,
                      const std::uint64_t*, std::size_t, std::uint64_t*, Columns&);
constexpr Pass kPasses[kMostPerPass + 1] = {nullptr,  &pass<1>, &pass<2>, &pass<3>, &pass<4>,
                                            &pass<5>, &pass<6>, &pass<7>, &pass<8>};

}  // namespace

FACTOR_TARGET("avx512f,avx512ifma")
void block_avx512ifma(const std::uint64_t* block, std::size_t rows, const std::uint64_t* carried,
                      std::size_t carried_rows, Weights weights, std::uint64_t* out,
                      std::size_t out_rows) {
  const std::size_t count = weights.count;
  assert(rows + carried_rows <= kPositions && count < out_rows);
  Columns columns{_mm512_setzero_si512(), _mm512_setzero_si512()};
  // As few passes as the registers allow, of sizes as equal as can be; each
  // writes the digits of its pieces.
  const std::size_t passes = (count + kMostPerPass - 1) / kMostPerPass;
  std::size_t first = 0;
  for (std::size_t p = 0; p < passes; ++p) {
    const std::size_t size = (count - first) / (passes - p);
    kPasses[size](block, rows, carried, carried_rows, weights.pieces + first, count,
                  out + first * kPrimorialSegments, columns);
    first += size;
  }
  // The digits above the pieces: the last high sum, then the carries.
  const __m512i mask = _mm512_set1_epi64(static_cast<long long>(kDigitMask));
  for (std::size_t j = count; j < out_rows; ++j) {
    const __m512i t = _mm512_add_epi64(columns.carry, columns.high);
    _mm512_store_si512(out + j * kPrimorialSegments, _mm512_and_si512(t, mask));
    columns.carry = _mm512_maskz_srli_epi64(0xFF, t, kDigitBits);
    columns.high = _mm512_setzero_si512();
  }
}

FACTOR_TARGET("avx512f,avx512ifma")
void weights_avx512ifma(const std::uint64_t* n, std::size_t k, std::uint64_t minus_inverse,
                        std::size_t chain, std::uint64_t* pieces) {
  static_assert(kWeightChains52 == 8, "a chain in each lane");
  const auto gap = static_cast<long long>(chain) * static_cast<long long>(k);
  // Chain c's digits at offsets c gap (in digits) from its position's.
  const __m512i offsets =
      _mm512_set_epi64(7 * gap, 6 * gap, 5 * gap, 4 * gap, 3 * gap, 2 * gap, gap, 0);
  const __m512i mask = _mm512_set1_epi64(static_cast<long long>(kDigitMask));
  const __m512i m = _mm512_set1_epi64(static_cast<long long>(minus_inverse));
  const __m512i zero = _mm512_setzero_si512();
  // The chains' weights, digit j of each in the lanes of row j: the tops
  // first. (The unmasked gather warns in GCC 12.)
  std::vector<std::uint64_t> rows(kWeightChains52 * k);
  std::uint64_t* const w = rows.data();
  const std::uint64_t* const tops = pieces + chain * k;
  for (std::size_t j = 0; j < k; ++j)
    _mm512_storeu_si512(w + 8 * j, _mm512_mask_i64gather_epi64(zero, 0xFF, offsets, tops + j, 8));
  for (std::size_t d = chain; d-- > 0;) {
    // w + q n, q = -w n^-1 mod 2^52: its columns are w_j + lo(q n_j) +
    // hi(q n_(j - 1)) + carry < 2^54, the lowest of them a multiple of
    // 2^52; the digits of (w + q n) / 2^52 < n go down one place.
    const __m512i w0 = _mm512_loadu_si512(w);
    const __m512i q = _mm512_madd52lo_epu64(zero, w0, m);
    const __m512i n0 = _mm512_set1_epi64(static_cast<long long>(n[0]));
    __m512i carry = _mm512_maskz_srli_epi64(0xFF, _mm512_madd52lo_epu64(w0, q, n0), kDigitBits);
    __m512i high = _mm512_madd52hi_epu64(zero, q, n0);
    std::uint64_t* const at = pieces + d * k;
    for (std::size_t j = 1; j < k; ++j) {
      const __m512i nj = _mm512_set1_epi64(static_cast<long long>(n[j]));
      const __m512i wj = _mm512_loadu_si512(w + 8 * j);
      const __m512i t =
          _mm512_madd52lo_epu64(_mm512_add_epi64(_mm512_add_epi64(wj, high), carry), q, nj);
      high = _mm512_madd52hi_epu64(zero, q, nj);
      const __m512i digit = _mm512_and_si512(t, mask);
      _mm512_storeu_si512(w + 8 * (j - 1), digit);
      _mm512_i64scatter_epi64(at + j - 1, offsets, digit, 8);
      carry = _mm512_maskz_srli_epi64(0xFF, t, kDigitBits);
    }
    const __m512i top = _mm512_add_epi64(high, carry);
    _mm512_storeu_si512(w + 8 * (k - 1), top);
    _mm512_i64scatter_epi64(at + k - 1, offsets, top, 8);
  }
}

}  // namespace factor::fold52_detail

#endif
