// The 52-bit fold's FMA block where its rounding decides: single products
// whose high part rounds to either side or sits on a tie, against their
// exact values; and the weights' 51-bit pieces against the bits they cut.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "long_support.hpp"
#include "multiword_fold52.hpp"
#include "multiword_fold52_x86_avx2.hpp"
#include "primorial.hpp"
#include "simd.hpp"
#include "word_arithmetic.hpp"

#if FACTOR_X86_AVX2
using long_testing::kNoFma;
#else
using long_testing::kNoVectorKernels;
#endif

namespace {

namespace d = factor::fold52_detail;
using factor::uint128;
constexpr std::uint64_t kTop52 = d::kDigitMask;

// One position, one piece x, each segment's digit from a row of y's: S_s =
// y_s x, written in three digits, against the 128-bit product. The pairs
// put p / 2^51 on a tie (even and odd), just either side of one, and at
// the limits of both factors.
TEST(Fold52Fma, BlockSplitsSingleProductsExactly) {
#if FACTOR_X86_AVX2
  if (!factor::x86_avx2_fma_available()) GTEST_SKIP() << kNoFma;
  constexpr std::size_t kSegments = factor::kPrimorialSegments;
  constexpr std::uint64_t kTop51 = (std::uint64_t{1} << 51) - 1;
  constexpr std::uint64_t kHalf = std::uint64_t{1} << 50;  // half the high part's unit
  struct Case {
    std::uint64_t x;
    std::array<std::uint64_t, kSegments> y;
  };
  const Case cases[] = {
      {kHalf, {1, 3, 5, 7, 0, 2, kTop52, kTop52 - 1}},                  // ties: p = (2 m + 1) 2^50
      {kHalf + 1, {1, 3, kTop52, 2, 0, 1, 1, 1}},                       // just above a tie
      {kHalf - 1, {1, 3, kTop52, 2, 0, 1, 1, 1}},                       // just below
      {kTop51, {kTop52, kTop52 - 1, 1, 0, kTop52 >> 1, 2, 3, kTop52}},  // the largest
      {1, {kTop52, 0, 1, kTop52 - 1, std::uint64_t{1} << 51, 2, 3, 4}},
      {0, {kTop52, 0, 1, 2, 3, 4, 5, 6}},
      {std::uint64_t{1} << 49, {kTop52, 1, 2, 3, 4, 5, 6, 7}},
  };
  for (const Case& c : cases) {
    alignas(64) std::array<std::uint64_t, kSegments> row;  // the digits as doubles
    for (std::size_t s = 0; s < kSegments; ++s)
      row[s] = std::bit_cast<std::uint64_t>(static_cast<double>(c.y[s]));
    const std::uint64_t piece = std::bit_cast<std::uint64_t>(static_cast<double>(c.x));
    alignas(64) std::array<std::uint64_t, 3 * kSegments> out{};
    d::block_avx2fma(row.data(), 1, nullptr, 0, {&piece, 1}, out.data(), 3);
    for (std::size_t s = 0; s < kSegments; ++s) {
      const uint128 p = uint128{c.y[s]} * c.x;
      const uint128 back =
          out[s] | (uint128{out[kSegments + s]} << 52) | (uint128{out[2 * kSegments + s]} << 104);
      EXPECT_EQ(back, p) << c.y[s] << " times " << c.x;
    }
  }
#else
  GTEST_SKIP() << kNoVectorKernels;
#endif
}

// fma_pieces, and its AVX2 twin, against the weights' bits read one at a
// time: the largest digits and random ones, with and without a spare digit
// in each position's room, at counts where 51-bit pieces need one more
// than the 52-bit digits and where they need as many, and each side of
// where the twin's straight form ends (52 pieces). The twin where the
// processor has AVX2 and FMA; the test skips after the portable form has
// passed where it has not.
TEST(Fold52Fma, PiecesCutTheWeightsBits) {
  using Cut = void (*)(d::Weights, std::size_t, std::size_t, std::uint64_t*);
  std::vector<Cut> cuts = {d::fma_pieces};
  std::string not_run;
#if FACTOR_X86_AVX2
  if (factor::x86_avx2_fma_available()) {
    cuts.push_back(d::fma_pieces_avx2);
  } else {
    not_run = kNoFma;
  }
#else
  not_run = kNoVectorKernels;
#endif
  std::mt19937_64 random(71);
  for (const std::size_t count : {1, 2, 7, 50, 51, 52, 60}) {
    for (const bool largest : {true, false}) {
      constexpr std::size_t kPositions = 5;
      std::vector<std::uint64_t> digits(kPositions * count);
      for (std::size_t p = 0; p < kPositions; ++p)
        for (std::size_t j = 0; j < count; ++j)
          digits[p * count + j] = largest ? kTop52 : random() & kTop52;
      const std::size_t pieces = d::fma_pieces_for(52 * count);
      for (const Cut cut : cuts) {
        std::vector<std::uint64_t> out(kPositions * pieces);
        cut({digits.data(), count}, kPositions, pieces, out.data());
        for (std::size_t p = 0; p < kPositions; ++p) {
          for (std::size_t i = 0; i < pieces; ++i) {
            std::uint64_t expected = 0;
            for (std::size_t b = 0; b < 51; ++b) {
              const std::size_t bit = 51 * i + b;
              if (bit < 52 * count)
                expected |= ((digits[p * count + bit / 52] >> (bit % 52)) & 1) << b;
            }
            ASSERT_EQ(std::bit_cast<double>(out[p * pieces + i]), static_cast<double>(expected))
                << count << " digits, position " << p << ", piece " << i
                << (cut == cuts.front() ? "" : ", AVX2");
          }
        }
      }
    }
  }
  if (!not_run.empty()) GTEST_SKIP() << "the AVX2 twin: " << not_run;
}

}  // namespace
