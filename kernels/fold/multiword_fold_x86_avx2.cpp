// The fold's block sums in AVX2 lanes: four segments to a vector, each
// 32-bit digit times a broadcast piece of its position's weight by
// vpmuludq, summed in 64-bit lanes (exact: see multiword_fold.cpp).
// Compiled where simd.hpp's FACTOR_X86_AVX2 is 1.
#include "multiword_fold_x86_avx2.hpp"

#if FACTOR_X86_AVX2
#include <cstddef>
#include <cstdint>

#include "primorial.hpp"
#include "x86_intrinsics.hpp"

namespace factor::fold_detail {
namespace {

static_assert(kPrimorialSegments == 8, "two vectors of four segments");

// Pieces per pass over the block's rows: two accumulators a piece, the
// row's four digit vectors and two broadcast pieces within the sixteen
// registers (more spill the accumulators; bench/long_bench).
constexpr std::size_t kMostPerPass = 4;

// The sums of pieces [0, K) of pieces + offset (a row of count pieces per
// position) into sums[i * 8 + s].
template <std::size_t K>
FACTOR_TARGET("avx2")
void pass(const std::uint64_t* block, std::size_t rows, const std::uint64_t* pieces,
          std::size_t count, std::uint64_t* sums) {
  __m256i lo[K];
  __m256i hi[K];
  for (std::size_t i = 0; i < K; ++i) lo[i] = hi[i] = _mm256_setzero_si256();
  for (std::size_t j = 0; j < rows; ++j, block += kPrimorialSegments) {
    // Segments 0 to 3 and 4 to 7; vpmuludq reads the low digit of each
    // lane, the shift brings up the high one. Both positions' products for
    // a piece are summed before they reach its accumulator.
    const __m256i x = _mm256_load_si256(reinterpret_cast<const __m256i*>(block));
    const __m256i y = _mm256_load_si256(reinterpret_cast<const __m256i*>(block + 4));
    const __m256i x_high = _mm256_srli_epi64(x, 32);
    const __m256i y_high = _mm256_srli_epi64(y, 32);
    const std::uint64_t* low = pieces + 2 * j * count;
    const std::uint64_t* high = low + count;
#pragma GCC unroll 8
    for (std::size_t i = 0; i < K; ++i) {
      const __m256i w = _mm256_set1_epi64x(static_cast<long long>(low[i]));
      const __m256i v = _mm256_set1_epi64x(static_cast<long long>(high[i]));
      lo[i] = _mm256_add_epi64(
          lo[i], _mm256_add_epi64(_mm256_mul_epu32(x, w), _mm256_mul_epu32(x_high, v)));
      hi[i] = _mm256_add_epi64(
          hi[i], _mm256_add_epi64(_mm256_mul_epu32(y, w), _mm256_mul_epu32(y_high, v)));
    }
  }
  for (std::size_t i = 0; i < K; ++i) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums + i * kPrimorialSegments), lo[i]);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums + i * kPrimorialSegments + 4), hi[i]);
  }
}

using Pass = void (*)(const std::uint64_t*, std::size_t, const std::uint64_t*, std::size_t,
                      std::uint64_t*);
constexpr Pass kPasses[kMostPerPass + 1] = {nullptr, &pass<1>, &pass<2>, &pass<3>, &pass<4>};

}  // namespace

void block_sums_avx2(const std::uint64_t* block, std::size_t rows, const std::uint64_t* pieces,
                     std::size_t count, std::uint64_t* sums) {
  // As few passes as the registers allow, of sizes as equal as can be.
  const std::size_t passes = (count + kMostPerPass - 1) / kMostPerPass;
  std::size_t first = 0;
  for (std::size_t p = 0; p < passes; ++p) {
    const std::size_t size = (count - first) / (passes - p);
    kPasses[size](block, rows, pieces + first, count, sums + first * kPrimorialSegments);
    first += size;
  }
}

}  // namespace factor::fold_detail

#endif
