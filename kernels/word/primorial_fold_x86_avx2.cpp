// The primorial's segments reduced modulo one word by a vector fold: sums of
// 32 x 32-bit products in 64-bit lanes (AVX2, four segments to a vector),
// with Horner's rule over blocks of rows and Montgomery's reduction between
// them. Compiled where simd.hpp's FACTOR_X86_AVX2 is 1; primorial_residues()
// takes it where the processor has AVX2 and Hensel's recurrence elsewhere.
//
// Why it is exact. Each limb of a segment's product holds two 32-bit digits
// y_d, the low one at the even position. With the weights
// w_d = 2^(32 d + 128) mod n cut into pieces of 22, 22 and 20 bits, a block
// of kFoldRows rows (2 kFoldRows positions) sums to
//   S = sum_d y_d w_d = A_0 + A_1 2^22 + A_2 2^44,  A_i = sum_d y_d piece_i(w_d),
// each product below 2^54, so each A_i is exact in its 64-bit lane (static
// check below). From the top block down, with r = 0 at first,
//   r' = (r C + S) 2^-128 mod n,  C = 2^(64 kFoldRows + 128) mod n,
// by two Montgomery steps, is r 2^(64 kFoldRows) + (the block's value) mod n;
// so r ends as P_s mod n, in [0, n).
#include "primorial_fold_x86_avx2.hpp"

#if FACTOR_X86_AVX2
#include <cassert>
#include <cstddef>

#include "primorial.hpp"
#include "word_arithmetic.hpp"
#include "x86_intrinsics.hpp"

namespace factor {
namespace {

// Rows per block: long enough that the scalar work between blocks (the
// weights, one Montgomery reduction per segment) is small beside the
// vector sums (bench/word_bench; the figures in docs/benchmarks.md).
constexpr std::size_t kFoldRows = 128;
constexpr std::size_t kPositions = 2 * kFoldRows;
constexpr int kWordPieceBits = 22;
constexpr std::uint64_t kPieceMask = (std::uint64_t{1} << kWordPieceBits) - 1;
// Each lane sums kPositions products of a 32-bit digit and a piece below
// 2^22, and must not wrap.
static_assert(kPositions <= (std::uint64_t{1} << (64 - 32 - kWordPieceBits)));
// The pieces: 22 + 22 + 20 bits hold any weight below 2^64.
static_assert(2 * kWordPieceBits + 20 == 64);
static_assert(kPrimorialSegments == 8, "two vectors of four segments");

struct Weights {
  // pieces[d][i]: piece i of w_d, in the low half of a lane for vpmuludq.
  alignas(32) std::uint64_t pieces[kPositions][3];
  std::uint64_t carry;  // C = 2^(64 kFoldRows + 128) mod n
};

// Fills the weights for an odd n > 1. Montgomery's product of a and
// 2^(32 + 64) mod n is a 2^32 mod n; four chains, each advancing by
// 2^128 = Montgomery's product with 2^192 mod n, so that their
// multiplications overlap.
void make_weights(std::uint64_t n, std::uint64_t inverse, Weights& weights) {
  const std::uint64_t two_64 = (0 - n) % n;
  const std::uint64_t two_128 = static_cast<std::uint64_t>((uint128{two_64} << 64) % n);
  const std::uint64_t two_96 =
      montgomery_multiply(two_128, (std::uint64_t{1} << 32) % n, n, inverse);
  const std::uint64_t two_192 = montgomery_multiply(two_128, two_128, n, inverse);
  std::uint64_t w[4];
  w[0] = two_128;
  for (std::size_t k = 1; k < 4; ++k) w[k] = montgomery_multiply(w[k - 1], two_96, n, inverse);
  static_assert(kPositions % 4 == 0);
  for (std::size_t d = 0; d < kPositions; d += 4) {
    for (std::size_t k = 0; k < 4; ++k) {
      weights.pieces[d + k][0] = w[k] & kPieceMask;
      weights.pieces[d + k][1] = (w[k] >> kWordPieceBits) & kPieceMask;
      weights.pieces[d + k][2] = w[k] >> (2 * kWordPieceBits);
      w[k] = montgomery_multiply(w[k], two_192, n, inverse);
    }
  }
  weights.carry = w[0];  // w_(kPositions)
}

}  // namespace

// (r C + S) 2^-128 mod n, in [0, n), for r < n and S = a0 + a1 2^22 + a2 2^44
// below 2 kFoldRows 2^32 n. Then T = r C + S < n (n + 2^41) < 2^129: its
// third word is at most 1. Each Montgomery step subtracts q n, q making the
// low word vanish, and shifts a word out; adding n when the difference is
// negative keeps it exact and non-negative. After the first step the value
// is below 2^65, so the second step's high word is at most 1 < n. The carry
// out of r C + S needs n within 2^40 of 2^64 and r C within about 2^105 of
// 2^128, which the primorial's blocks as good as never give: the tests call
// this step directly.
std::uint64_t fold_block(std::uint64_t r, std::uint64_t a0, std::uint64_t a1, std::uint64_t a2,
                         std::uint64_t carry, std::uint64_t n, std::uint64_t inverse) {
  const uint128 sum =
      uint128{a0} + (uint128{a1} << kWordPieceBits) + (uint128{a2} << (2 * kWordPieceBits));
  const uint128 t = uint128{r} * carry + sum;
  const std::uint64_t top = t < sum;
  const std::uint64_t q0 = static_cast<std::uint64_t>(t) * inverse;
  const std::uint64_t h0 = static_cast<std::uint64_t>((uint128{q0} * n) >> 64);
  const uint128 high = (uint128{top} << 64) | static_cast<std::uint64_t>(t >> 64);
  const uint128 u = high >= h0 ? high - h0 : high - h0 + n;
  const std::uint64_t q1 = static_cast<std::uint64_t>(u) * inverse;
  const std::uint64_t h1 = static_cast<std::uint64_t>((uint128{q1} * n) >> 64);
  const std::uint64_t u1 = static_cast<std::uint64_t>(u >> 64);
  return u1 >= h1 ? u1 - h1 : u1 - h1 + n;
}

namespace {

// The sums A_0, A_1, A_2 of rows [0, count) of a block, for the eight
// segments, into a[i][s].
FACTOR_TARGET("avx2")
void sum_block(const std::uint64_t* block, std::size_t count, const Weights& weights,
               std::uint64_t (&a)[3][kPrimorialSegments]) {
  __m256i lo0 = _mm256_setzero_si256();
  __m256i lo1 = lo0, lo2 = lo0, hi0 = lo0, hi1 = lo0, hi2 = lo0;
  for (std::size_t j = 0; j < count; ++j, block += kPrimorialSegments) {
    // Segments 0 to 3 and 4 to 7; vpmuludq reads the low digit of each
    // lane, the shift brings up the high one.
    const __m256i x = _mm256_load_si256(reinterpret_cast<const __m256i*>(block));
    const __m256i y = _mm256_load_si256(reinterpret_cast<const __m256i*>(block + 4));
    for (std::size_t half = 0; half < 2; ++half) {
      const std::uint64_t* piece = weights.pieces[2 * j + half];
      const __m256i dx = half == 0 ? x : _mm256_srli_epi64(x, 32);
      const __m256i dy = half == 0 ? y : _mm256_srli_epi64(y, 32);
      const __m256i w0 = _mm256_set1_epi64x(static_cast<long long>(piece[0]));
      const __m256i w1 = _mm256_set1_epi64x(static_cast<long long>(piece[1]));
      const __m256i w2 = _mm256_set1_epi64x(static_cast<long long>(piece[2]));
      lo0 = _mm256_add_epi64(lo0, _mm256_mul_epu32(dx, w0));
      lo1 = _mm256_add_epi64(lo1, _mm256_mul_epu32(dx, w1));
      lo2 = _mm256_add_epi64(lo2, _mm256_mul_epu32(dx, w2));
      hi0 = _mm256_add_epi64(hi0, _mm256_mul_epu32(dy, w0));
      hi1 = _mm256_add_epi64(hi1, _mm256_mul_epu32(dy, w1));
      hi2 = _mm256_add_epi64(hi2, _mm256_mul_epu32(dy, w2));
    }
  }
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(a[0]), lo0);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(a[0] + 4), hi0);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(a[1]), lo1);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(a[1] + 4), hi1);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(a[2]), lo2);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(a[2] + 4), hi2);
}

}  // namespace

std::array<std::uint64_t, kPrimorialSegments> primorial_remainders_by_fold(std::uint64_t n,
                                                                           std::uint64_t inverse) {
  assert(n % 2 == 1 && n > 1 && x86_avx2_available());
  Weights weights;
  make_weights(n, inverse, weights);
  const std::uint64_t* const limbs = primorial_limbs().data();
  const std::size_t rows = primorial_rows();
  std::array<std::uint64_t, kPrimorialSegments> r{};
  std::uint64_t a[3][kPrimorialSegments];
  // The top block holds what is left over; above the rows there are none,
  // so r = 0 there and r C adds nothing.
  std::size_t first = rows - (rows % kFoldRows == 0 ? kFoldRows : rows % kFoldRows);
  for (std::size_t end = rows;; end = first, first -= kFoldRows) {
    sum_block(limbs + first * kPrimorialSegments, end - first, weights, a);
    for (std::size_t s = 0; s < kPrimorialSegments; ++s)
      r[s] = fold_block(r[s], a[0][s], a[1][s], a[2][s], weights.carry, n, inverse);
    if (first == 0) break;
  }
  return r;
}

}  // namespace factor

#endif  // FACTOR_X86_AVX2
