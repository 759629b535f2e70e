// The block of the fold in 52-bit digits by double-precision FMA in AVX2
// lanes: four segments' digits of a position in one vector, times a
// broadcast 51-bit piece of the position's weight, each product split
// exactly into two doubles whose bits are summed in 64-bit lanes; then the
// digits of the sums, per segment. Compiled where simd.hpp's
// FACTOR_X86_AVX2 is 1 (on software intrinsics in the emulated build,
// whose fused multiply-add rounds once, as the instruction does).
//
// Why it is exact. A digit y < 2^52 and a piece x < 2^51 have the product
// p = y x < 2^103. With C = 2^103, h = fma(y, x, C) is p + C rounded once
// to a double in [2^103, 2^104], where the doubles are the multiples of
// 2^51: h = C + H 2^51 with H = p / 2^51 rounded to the nearest, and the
// bits of h are those of C plus H (at 2^104 too, the next power's bits).
// D - h with D = C + 3 2^51 is (3 - H) 2^51, exact (both in [2^103, 2^104],
// Sterbenz), and l = fma(y, x, D - h) = p - H 2^51 + 3 2^51 lies in
// [2.5 2^51, 3.5 2^51], inside [2^52, 2^53) where the doubles are the
// integers: exact, with the bits of 2^52 plus l - 2^52. So
//   p = H 2^51 + e,  e = bits(l) - bits(2^52) - 2^51 in [-2^50, 2^50].
// Column j of a segment sums e of piece j and H of piece j - 1 over the
// block's positions: the bits of the l and h summed in a 64-bit lane
// (wrapping), less the offsets once per term, which leaves the column's
// value c_j in [-2^58, 2^61) for at most 2^8 positions; and
//   S = sum_j c_j 2^(51 j),
// whose 52-bit digits are carried out from the lowest in 128-bit
// arithmetic (S >= 0, below 2^(52 out_rows) as the caller bounds it).
#include "multiword_fold52_x86_avx2.hpp"

#if FACTOR_X86_AVX2
#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "primorial.hpp"
#include "word_arithmetic.hpp"
#include "x86_intrinsics.hpp"

namespace factor::fold52_detail {
namespace {

static_assert(kPrimorialSegments == 8, "two vectors of four segments");
constexpr std::size_t kSegments = kPrimorialSegments;
constexpr std::size_t kLanes = 4;

// Pieces per pass over the rows of four segments: K + 1 columns and the
// digits, a piece, three constants and two products within the sixteen
// registers.
constexpr std::size_t kMostPerPass = 8;

constexpr double kTwo52 = 0x1p52;
constexpr double kHighOffset = 0x1p103;          // C
constexpr double kLowOffset = 0x1p103 + 0x3p51;  // D
static_assert(kFmaPieceBits == 51 && kDigitBits == 52, "p < 2^103");
// What each term's h and l add to their columns beyond H and e.
constexpr std::uint64_t kHighBias = std::bit_cast<std::uint64_t>(kHighOffset);
constexpr std::uint64_t kLowBias = std::bit_cast<std::uint64_t>(kTwo52) + (std::uint64_t{1} << 51);
// The largest count of pieces, at the fold's largest size.
constexpr std::size_t kMostPieces = fma_pieces_for(std::size_t{64} * kFold52MaxLimbs);

// The bits of the products of pieces [0, K) of pieces (as doubles, a row of
// stride pieces per position) and the digits of four segments over the
// rows from row on (as doubles, or as integers where kIntegers), added to
// columns [0, K]. (Digits read as doubles leave two constants' registers
// free, which the compiler otherwise spills.)
template <std::size_t K, bool kIntegers>
FACTOR_TARGET("avx2,fma")
__attribute__((always_inline)) inline void add_rows(const std::uint64_t* row, std::size_t rows,
                                                    const std::uint64_t* pieces, std::size_t stride,
                                                    __m256i (&columns)[K + 1]) {
  const __m256d high = _mm256_set1_pd(kHighOffset);
  const __m256d low = _mm256_set1_pd(kLowOffset);
  for (std::size_t j = 0; j < rows; ++j, row += kSegments, pieces += stride) {
    const __m256i digits = _mm256_load_si256(reinterpret_cast<const __m256i*>(row));
    __m256d y = _mm256_castsi256_pd(digits);
    if constexpr (kIntegers) {
      // As doubles: 2^52 + y has y for its low bits.
      const __m256i exponent = _mm256_set1_epi64x(std::bit_cast<long long>(kTwo52));
      y = _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(digits, exponent)),
                        _mm256_set1_pd(kTwo52));
    }
#pragma GCC unroll 8
    for (std::size_t i = 0; i < K; ++i) {
      const __m256d x = _mm256_castsi256_pd(_mm256_set1_epi64x(static_cast<long long>(pieces[i])));
      const __m256d h = _mm256_fmadd_pd(y, x, high);
      const __m256d l = _mm256_fmadd_pd(y, x, _mm256_sub_pd(low, h));
      columns[i] = _mm256_add_epi64(columns[i], _mm256_castpd_si256(l));
      columns[i + 1] = _mm256_add_epi64(columns[i + 1], _mm256_castpd_si256(h));
    }
  }
}

// Pieces [0, K) over the block's positions for four segments (block and
// carried at their first), their columns added to columns[0, K] (a row of
// kSegments a column, at the four segments' first).
template <std::size_t K>
FACTOR_TARGET("avx2,fma")
void pass(const std::uint64_t* block, std::size_t rows, const std::uint64_t* carried,
          std::size_t carried_rows, const std::uint64_t* pieces, std::size_t stride,
          std::uint64_t* columns) {
  __m256i sums[K + 1];
  for (std::size_t i = 0; i <= K; ++i) sums[i] = _mm256_setzero_si256();
  add_rows<K, false>(block, rows, pieces, stride, sums);
  add_rows<K, true>(carried, carried_rows, pieces + rows * stride, stride, sums);
  for (std::size_t i = 0; i <= K; ++i) {
    auto* const at = reinterpret_cast<__m256i*>(columns + i * kSegments);
    _mm256_storeu_si256(at, _mm256_add_epi64(_mm256_loadu_si256(at), sums[i]));
  }
}

using Pass = void (*)(const std::uint64_t*, std::size_t, const std::uint64_t*, std::size_t,
                      const std::uint64_t*, std::size_t, std::uint64_t*);
constexpr Pass kPasses[kMostPerPass + 1] = {nullptr,  &pass<1>, &pass<2>, &pass<3>, &pass<4>,
                                            &pass<5>, &pass<6>, &pass<7>, &pass<8>};

// x >> k for each signed lane x, k < 64: AVX2 shifts its 64-bit lanes
// only logically, so the sign bit is flipped in and its weight taken out.
FACTOR_TARGET("avx2")
__attribute__((always_inline)) inline __m256i shift_signed(__m256i x, int k) {
  const __m256i sign = _mm256_set1_epi64x(std::numeric_limits<long long>::min());
  const __m128i count = _mm_cvtsi32_si128(k);
  return _mm256_sub_epi64(_mm256_srl_epi64(_mm256_xor_si256(x, sign), count),
                          _mm256_srl_epi64(sign, count));
}

// The 52-bit digits of S = sum_j c_j 2^(51 j) for four segments, from
// their columns (count + 1 of them, the offsets of `terms` terms still in
// them; four lanes at columns + j kSegments), to out (four lanes a digit).
// Column j lands at digit e = 51 j / 52, o = 51 j mod 52 bits up:
// c_j 2^o = L + R 2^52 with L = its low 52 bits and R = c_j >> (52 - o),
// signed, below 2^60 in magnitude; a digit's sum of a few of them and a
// carry stays below 2^62, and the carries leave each digit below 2^52
// (S >= 0, below 2^(52 out_rows) as the caller bounds it).
FACTOR_TARGET("avx2")
void write_digits(const std::uint64_t* columns, std::size_t count, std::uint64_t terms,
                  std::uint64_t* out, std::size_t out_rows) {
  const __m256i mask = _mm256_set1_epi64x(static_cast<long long>(kDigitMask));
  // The digits the columns reach: the top one's e + 1.
  const std::size_t reached = kFmaPieceBits * count / kDigitBits + 2;
  __m256i digits[kMostPieces + 2];
  for (std::size_t e = 0; e < reached; ++e) digits[e] = _mm256_setzero_si256();
  for (std::size_t j = 0; j <= count; ++j) {
    const std::uint64_t bias = (j < count ? terms * kLowBias : 0) + (j > 0 ? terms * kHighBias : 0);
    const __m256i c = _mm256_sub_epi64(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns + j * kSegments)),
        _mm256_set1_epi64x(static_cast<long long>(bias)));
    const std::size_t e = kFmaPieceBits * j / kDigitBits;
    const int o = static_cast<int>(kFmaPieceBits * j % kDigitBits);
    const __m256i low = _mm256_and_si256(_mm256_sll_epi64(c, _mm_cvtsi32_si128(o)), mask);
    digits[e] = _mm256_add_epi64(digits[e], low);
    digits[e + 1] = _mm256_add_epi64(digits[e + 1], shift_signed(c, kDigitBits - o));
  }
  __m256i carry = _mm256_setzero_si256();
  for (std::size_t e = 0; e < out_rows; ++e) {
    const __m256i t = e < reached ? _mm256_add_epi64(digits[e], carry) : carry;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + e * kSegments), _mm256_and_si256(t, mask));
    carry = shift_signed(t, kDigitBits);
  }
  // What is left above out_rows digits is zero.
  for (std::size_t e = out_rows; e < reached; ++e) {
    const __m256i t = _mm256_add_epi64(digits[e], carry);
    assert(_mm256_testz_si256(t, mask));
    carry = shift_signed(t, kDigitBits);
  }
  assert(_mm256_testz_si256(carry, carry));
}

}  // namespace

FACTOR_TARGET("avx2,fma")
void block_avx2fma(const std::uint64_t* block, std::size_t rows, const std::uint64_t* carried,
                   std::size_t carried_rows, Weights weights, std::uint64_t* out,
                   std::size_t out_rows) {
  const std::size_t count = weights.count;
  assert(rows + carried_rows <= kPositions && count <= kMostPieces);
  std::array<std::uint64_t, (kMostPieces + 1) * kSegments> columns;
  std::fill_n(columns.begin(), (count + 1) * kSegments, 0);
  // As few passes as the registers allow, of sizes as equal as can be, for
  // each half of the segments.
  const std::size_t passes = (count + kMostPerPass - 1) / kMostPerPass;
  for (std::size_t half = 0; half < kSegments; half += kLanes) {
    std::size_t first = 0;
    for (std::size_t p = 0; p < passes; ++p) {
      const std::size_t size = (count - first) / (passes - p);
      kPasses[size](block + half, rows, carried_rows == 0 ? carried : carried + half, carried_rows,
                    weights.pieces + first, count, columns.data() + first * kSegments + half);
      first += size;
    }
  }
  for (std::size_t half = 0; half < kSegments; half += kLanes)
    write_digits(columns.data() + half, count, rows + carried_rows, out + half, out_rows);
}

FACTOR_TARGET("avx2")
void fma_pieces_avx2(Weights weights, std::size_t positions, std::size_t count,
                     std::uint64_t* out) {
  // Piece i of a weight w is bits [51 i, 51 i + 51); for i < 52 they start
  // 52 - i bits into digit i - 1: the piece is (w_(i - 1) >> (52 - i)) |
  // (w_i << i), four lanes at a time, the digits read in place by masked
  // loads (the digits above the top read as zeros; below digit 0, lane 0's
  // w_(-1) is w_0 again, whose 52 bits the shift by 52 clears).
  constexpr std::size_t kStraight = kDigitBits;  // pieces this form covers
  if (count > kStraight) {
    fma_pieces(weights, positions, count, out);
    return;
  }
  const std::size_t vectors = (count + kLanes - 1) / kLanes;
  const __m256i mask = _mm256_set1_epi64x((std::int64_t{1} << kFmaPieceBits) - 1);
  const __m256i exponent = _mm256_set1_epi64x(std::bit_cast<long long>(kTwo52));
  const __m256d two52 = _mm256_set1_pd(kTwo52);
  const auto top = static_cast<long long>(weights.count);
  for (std::size_t d = 0; d < positions; ++d) {
    const auto* const digits =
        reinterpret_cast<const long long*>(weights.pieces + d * weights.count);
    std::uint64_t* const pieces = out + d * count;
    for (std::size_t v = 0; v < vectors; ++v) {
      const long long i = static_cast<long long>(kLanes) * static_cast<long long>(v);
      const __m256i left = _mm256_set_epi64x(i + 3, i + 2, i + 1, i);
      const __m256i right = _mm256_sub_epi64(_mm256_set1_epi64x(kDigitBits), left);
      // Lanes whose digit i is below the top, and whose digit i - 1 is.
      const __m256i here = _mm256_cmpgt_epi64(_mm256_set1_epi64x(top), left);
      const __m256i below = _mm256_cmpgt_epi64(_mm256_set1_epi64x(top + 1), left);
      const __m256i w = _mm256_maskload_epi64(digits + i, here);
      const __m256i w_below = v == 0 ? _mm256_permute4x64_epi64(w, 0x90)  // w_0 w_0 w_1 w_2
                                     : _mm256_maskload_epi64(digits + i - 1, below);
      const __m256i piece = _mm256_and_si256(
          _mm256_or_si256(_mm256_srlv_epi64(w_below, right), _mm256_sllv_epi64(w, left)), mask);
      const __m256d value =
          _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(piece, exponent)), two52);
      // The last vector's lanes past count are not stored.
      const __m256i store =
          _mm256_cmpgt_epi64(_mm256_set1_epi64x(static_cast<long long>(count)), left);
      _mm256_maskstore_epi64(reinterpret_cast<long long*>(pieces + kLanes * v), store,
                             _mm256_castpd_si256(value));
    }
  }
}

}  // namespace factor::fold52_detail

#endif
