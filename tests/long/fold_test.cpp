// The folds of the primorial modulo numbers of a few limbs, in 32-bit and
// in 52-bit digits: their residues against the straightforward remainders,
// their vector kernels against the portable twins at every size and at the
// limits of the digits, and their remainders' gcd.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "fold_dispatch.hpp"
#include "limb_product.hpp"
#include "long_support.hpp"
#include "long_trial_division.hpp"
#include "multiword_fold.hpp"
#include "multiword_fold52.hpp"
#include "multiword_fold52_x86_avx2.hpp"
#include "multiword_fold52_x86_avx512.hpp"
#include "natural.hpp"
#include "prime_table.hpp"
#include "primorial.hpp"
#include "primorial_residue_x86_avx2.hpp"
#include "simd.hpp"
#include "word_arithmetic.hpp"

namespace {

using namespace long_testing;
using factor::Natural;
using factor::uint128;
using Limbs = std::vector<std::uint64_t>;

// The ways of a table that run here (way.runs), in order; the names of the
// others, joined, in not_run.
template <typename Way>
std::vector<Way> runnable(std::span<const Way> all, std::string& not_run) {
  std::vector<Way> ways;
  for (const Way& way : all) {
    if (way.runs) {
      ways.push_back(way);
    } else {
      not_run += std::string(not_run.empty() ? "" : "; ") + way.name;
    }
  }
  return ways;
}

// P_s mod n, one bit of P_s at a time from the top: r <- 2 r + bit, less n
// when that reaches n.
Limbs straightforward_residue(std::size_t s, const Limbs& n) {
  const auto table = factor::primorial_limbs();
  const std::size_t size = n.size();
  Limbs r(size + 1, 0);
  for (std::size_t j = factor::primorial_rows(); j-- > 0;) {
    const std::uint64_t limb = table[j * factor::kPrimorialSegments + s];
    for (int b = 63; b >= 0; --b) {
      for (std::size_t k = size + 1; k-- > 1;) r[k] = (r[k] << 1) | (r[k - 1] >> 63);
      r[0] = (r[0] << 1) | ((limb >> b) & 1);
      bool at_least_n = r[size] != 0;
      if (!at_least_n) {
        at_least_n = true;  // when equal
        for (std::size_t k = size; k-- > 0;) {
          if (r[k] != n[k]) {
            at_least_n = r[k] > n[k];
            break;
          }
        }
      }
      if (!at_least_n) continue;
      std::uint64_t borrow = 0;
      for (std::size_t k = 0; k <= size; ++k) {
        const uint128 d = uint128{r[k]} - (k < size ? n[k] : 0) - borrow;
        r[k] = static_cast<std::uint64_t>(d);
        borrow = static_cast<std::uint64_t>(d >> 64) & 1;
      }
    }
  }
  r.pop_back();
  return r;
}

// The product of the primes of the table from index first on, until it has
// at least `limbs` limbs.
Limbs product_of_primes_from(std::size_t first, std::size_t limbs) {
  Limbs n = {1};
  for (std::size_t k = first; n.size() < limbs; ++k) {
    factor::multiply_limbs(n, factor::build_prime_table()[k]);
  }
  return n;
}

// Moduli of every size the fold takes: the limits of a limb (every limb
// 2^64 - 1, where the carries are largest; a top limb of 1; the least odd
// number of the size), random ones, bit lengths on each side of a multiple
// of the pieces' 24 bits (the pieces' count changes there), and products of
// a segment's first primes, whose residue for that segment is zero.
std::vector<Limbs> fold_moduli() {
  std::mt19937_64 random(41);
  std::vector<Limbs> moduli;
  for (std::size_t size = factor::kFold32MinLimbs; size <= factor::kFold32MaxLimbs; ++size) {
    moduli.push_back(Limbs(size, UINT64_MAX));
    Limbs least(size, 0);
    least[0] = 1;
    least.back() = 1;
    moduli.push_back(least);
    Limbs top_one = odd_with_bits(random, 64 * size);
    top_one.back() = 1;
    moduli.push_back(top_one);
    moduli.push_back(odd_with_bits(random, 64 * size));
    // Where the count of pieces changes (multiples of 24 and of 52 bits),
    // and where the 52-bit fold's carried digits do (b + 60 a multiple of
    // 52), each side.
    for (const std::size_t edge :
         {64 * size / 24 * 24, 64 * size / 52 * 52, (64 * size + 60) / 52 * 52 - 60}) {
      for (const std::size_t bits : {edge, edge + 1})
        if (bits > 64 * (size - 1) && bits <= 64 * size)
          moduli.push_back(odd_with_bits(random, bits));
    }
  }
  const auto segments = factor::primorial_segments();
  moduli.push_back(product_of_primes_from(segments[0].first, 2));
  moduli.push_back(product_of_primes_from(segments[7].first, 3));
  moduli.push_back(product_of_primes_from(segments[7].end - 40, 2));  // the largest primes
  return moduli;
}

// The dispatch's choice for every processor that there can be (FMA only
// with AVX2): each lane it picks runs there, every size from the smallest
// to kFold52MaxLimbs goes to a fold that takes it, and the long trial
// division takes a fold only where there are vector sums and only as far
// as the 52-bit fold goes.
TEST(FoldDispatch, EveryProcessorsChoiceSendsEverySizeToAFoldThatTakesIt) {
  using factor::FoldLanes;
  for (unsigned bits = 0; bits < factor::InstructionSets::kSubsets; ++bits) {
    const factor::InstructionSets sets = factor::InstructionSets::of_bits(bits);
    if (sets.has(FoldLanes::kAvx2Fma) && !sets.has(FoldLanes::kAvx2)) continue;
    const factor::FoldChoice choice = factor::choose_folds(sets);
    EXPECT_TRUE(sets.has(choice.lanes32) && sets.has(choice.lanes52)) << "sets " << bits;
    const bool vector = bits > 1;  // a set beside the portable one (bit 0)
    EXPECT_EQ(choice.max_limbs != 0, vector) << "sets " << bits;
    EXPECT_LE(choice.max_limbs, factor::kFold52MaxLimbs) << "sets " << bits;
    EXPECT_GE(choice.fold52_min_limbs, factor::kFold52MinLimbs) << "sets " << bits;
    for (std::size_t size = factor::kFold32MinLimbs; size <= factor::kFold52MaxLimbs; ++size) {
      if (size < choice.fold52_min_limbs) {
        EXPECT_LE(size, factor::kFold32MaxLimbs) << "sets " << bits << ": the 32-bit fold";
      }
    }
  }
  EXPECT_EQ(factor::choose_folds(factor::instruction_sets_here()).fold52_min_limbs,
            factor::fold_choice().fold52_min_limbs);
}

// Both folds, each by its vector sums where the processor has them and by
// the portable ones, against the same remainders, made once for each
// modulus: at the sizes the 32-bit fold takes, and for the 52-bit fold at
// the first sizes set at run time too.
TEST(Fold, RemaindersEqualTheStraightforwardOnes) {
  using Remainders =
      void (*)(std::span<const std::uint64_t>, std::span<std::uint64_t>, factor::FoldLanes);
  struct Way {
    const char* name;
    Remainders remainders;
    std::size_t max_limbs;
    factor::FoldLanes lanes;
    bool runs;  // the vector ways only where the processor has their lanes
  };
  using factor::FoldLanes;
  const Way all_ways[] = {
      {"32-bit digits, AVX2", factor::primorial_remainders_by_fold32, factor::kFold32MaxLimbs,
       FoldLanes::kAvx2, factor::runs_here(FoldLanes::kAvx2)},
      {"32-bit digits, portable", factor::primorial_remainders_by_fold32, factor::kFold32MaxLimbs,
       FoldLanes::kPortable, true},
      {"52-bit digits, AVX-512 IFMA", factor::primorial_remainders_by_fold52,
       factor::kFold52MaxLimbs, FoldLanes::kAvx512Ifma, factor::runs_here(FoldLanes::kAvx512Ifma)},
      {"52-bit digits, portable", factor::primorial_remainders_by_fold52, factor::kFold52MaxLimbs,
       FoldLanes::kPortable, true},
      {"52-bit digits, AVX2 FMA", factor::primorial_remainders_by_fold52, factor::kFold52MaxLimbs,
       FoldLanes::kAvx2Fma, factor::runs_here(FoldLanes::kAvx2Fma)},
  };
  std::string not_run;
  const std::vector<Way> ways = runnable(std::span<const Way>(all_ways), not_run);
  std::mt19937_64 random(61);
  std::vector<Limbs> moduli = fold_moduli();
  for (const std::size_t size : {std::size_t{14}, std::size_t{15}, std::size_t{20},
                                 factor::kFold52FmaMaxLimbs, factor::kFold52FmaMaxLimbs + 1}) {
    moduli.push_back(Limbs(size, UINT64_MAX));
    moduli.push_back(odd_with_bits(random, 64 * size - 13));
  }
  for (const Limbs& n : moduli) {
    const std::size_t size = n.size();
    std::vector<Limbs> expected;
    for (std::size_t s = 0; s < factor::kPrimorialSegments; ++s)
      expected.push_back(straightforward_residue(s, n));
    for (const Way& way : ways) {
      if (size > way.max_limbs) continue;
      Limbs remainders(factor::kPrimorialSegments * size);
      way.remainders(n, remainders, way.lanes);
      for (std::size_t s = 0; s < factor::kPrimorialSegments; ++s) {
        const auto at = remainders.begin() + static_cast<std::ptrdiff_t>(s * size);
        ASSERT_EQ(Limbs(at, at + static_cast<std::ptrdiff_t>(size)), expected[s])
            << way.name << ", " << size << " limbs, top limb " << n.back() << ", segment " << s;
      }
    }
  }
  // The portable ways passed; the vector ways compiled in but beyond this
  // processor did not run (a portable build has none to run).
#if FACTOR_X86_AVX2
  if (!not_run.empty())
    GTEST_SKIP() << "not run here: " << not_run << " (the emulated build runs them)";
#endif
}

// Above the sizes the straightforward remainders are checked at, every size
// to the largest: the IFMA kernels, the FMA block and the portable kernels
// give the same residues, for n of all ones and a random n.
TEST(Fold52, VectorAndPortableAgreeAtEverySizeSetAtRunTime) {
#if FACTOR_X86_AVX2
  using factor::FoldLanes;
  struct Way {
    const char* name;
    FoldLanes lanes;
    bool runs;
  };
  const Way all_ways[] = {
      {"AVX-512 IFMA", FoldLanes::kAvx512Ifma, factor::runs_here(FoldLanes::kAvx512Ifma)},
      {"AVX2 FMA", FoldLanes::kAvx2Fma, factor::runs_here(FoldLanes::kAvx2Fma)},
  };
  std::string not_run;
  const std::vector<Way> ways = runnable(std::span<const Way>(all_ways), not_run);
  if (ways.empty())
    GTEST_SKIP() << "not run here: " << not_run << " (the emulated build runs them)";
  std::mt19937_64 random(67);
  for (std::size_t size = 14; size <= factor::kFold52MaxLimbs; ++size) {
    for (const Limbs& n : {Limbs(size, UINT64_MAX), odd_with_bits(random, 64 * size - 5)}) {
      Limbs portable(factor::kPrimorialSegments * size);
      factor::primorial_remainders_by_fold52(n, portable, FoldLanes::kPortable);
      for (const Way& way : ways) {
        Limbs fold(portable.size());
        factor::primorial_remainders_by_fold52(n, fold, way.lanes);
        ASSERT_EQ(fold, portable) << way.name << ", " << size << " limbs";
      }
    }
  }
  if (!not_run.empty())
    GTEST_SKIP() << "not run here: " << not_run << " (the emulated build runs them)";
#else
  GTEST_SKIP() << kNoVectorKernels;
#endif
}

// The weights' chains, portable and in IFMA lanes, against 2^(52 d) mod n
// by doublings, every digit of the buffers but the tops filled with a
// pattern first: each chain from its top (placed at (c + 1) chain) down to
// c chain.
using MakeWeights = void (*)(const std::uint64_t*, std::size_t, std::uint64_t, std::size_t,
                             std::uint64_t*);
void expect_powers_of_two(MakeWeights weights) {
  namespace d = factor::fold52_detail;
  std::mt19937_64 random(71);
  for (const std::size_t size :
       {std::size_t{2}, std::size_t{6}, std::size_t{13}, std::size_t{20}}) {
    for (const Limbs& n : {Limbs(size, UINT64_MAX), odd_with_bits(random, 64 * size - 7)}) {
      const std::size_t bits = 64 * size - static_cast<std::size_t>(std::countl_zero(n.back()));
      const std::size_t k = (bits + 51) / 52, chain = 32;
      const std::size_t positions = d::kWeightChains52 * chain;
      // w_d by doublings modulo n, in 52-bit digits.
      const auto digits_of = [&](const Limbs& v) {
        Limbs out(k, 0);
        for (std::size_t bit = 0; bit < 52 * k; ++bit)
          if (bit / 64 < v.size() && (v[bit / 64] >> (bit % 64)) & 1)
            out[bit / 52] |= std::uint64_t{1} << (bit % 52);
        return out;
      };
      std::vector<Limbs> w;
      Limbs x(size + 1, 0);
      x[0] = 1;
      for (std::size_t p = 0; p <= positions; ++p) {
        w.push_back(digits_of(x));
        for (int b = 0; b < 52; ++b) {
          for (std::size_t j = size + 1; j-- > 1;) x[j] = (x[j] << 1) | (x[j - 1] >> 63);
          x[0] <<= 1;
          bool at_least_n = x[size] != 0;
          for (std::size_t j = size; !at_least_n && j-- > 0;) {
            if (x[j] != n[j]) {
              at_least_n = x[j] > n[j];
              break;
            }
            if (j == 0) at_least_n = true;
          }
          if (!at_least_n) continue;
          std::uint64_t borrow = 0;
          for (std::size_t j = 0; j <= size; ++j) {
            const uint128 diff = uint128{x[j]} - (j < size ? n[j] : 0) - borrow;
            x[j] = static_cast<std::uint64_t>(diff);
            borrow = static_cast<std::uint64_t>(diff >> 64) & 1;
          }
        }
      }
      const Limbs n_digits = digits_of(n);
      const std::uint64_t minus_inverse = (0 - factor::inverse_mod_2_64(n[0])) & d::kDigitMask;
      Limbs pieces((positions + 1) * k, 0x5A5A5A5A5A5A5A5Au);
      for (std::size_t c = 0; c < d::kWeightChains52; ++c)
        std::copy(w[(c + 1) * chain].begin(), w[(c + 1) * chain].end(),
                  pieces.begin() + static_cast<std::ptrdiff_t>((c + 1) * chain * k));
      weights(n_digits.data(), k, minus_inverse, chain, pieces.data());
      for (std::size_t p = 0; p < positions; ++p)
        for (std::size_t i = 0; i < k; ++i)
          ASSERT_EQ(pieces[p * k + i], w[p][i]) << size << " limbs, position " << p;
    }
  }
}

TEST(Fold52, PortableWeightsEqualThePowersOfTwo) {
  expect_powers_of_two(factor::fold52_detail::weights_portable);
}

TEST(Fold52, IfmaWeightsEqualThePowersOfTwo) {
#if FACTOR_X86_AVX512
  if (!factor::x86_avx512ifma_available()) GTEST_SKIP() << kNoIfma;
  expect_powers_of_two(factor::fold52_detail::weights_avx512ifma);
#elif FACTOR_X86_SIMD
  GTEST_SKIP() << kNoAvx512Kernels;
#else
  GTEST_SKIP() << kNoVectorKernels;
#endif
}

// The 52-bit digits of P_s, read back into limbs, are P_s's limbs, and the
// rows above every product are zero.
TEST(Fold52, DigitsHoldTheSegmentsProducts) {
  const std::uint64_t* digits = factor::fold52_detail::primorial_digits52();
  const std::size_t rows = factor::fold52_detail::primorial_digit52_rows();
  ASSERT_EQ(reinterpret_cast<std::uintptr_t>(digits) % 64, 0u);
  const auto limbs = factor::primorial_limbs();
  for (std::size_t s = 0; s < factor::kPrimorialSegments; ++s) {
    Limbs back(factor::primorial_rows() + 1, 0);
    for (std::size_t j = 0; j < rows; ++j) {
      const std::uint64_t digit = digits[j * factor::kPrimorialSegments + s];
      ASSERT_LT(digit, std::uint64_t{1} << 52);
      const std::size_t bit = 52 * j;
      back[bit / 64] |= digit << (bit % 64);
      if (bit % 64 > 12) back[bit / 64 + 1] |= digit >> (64 - bit % 64);
    }
    ASSERT_EQ(back.back(), 0u) << "segment " << s;
    for (std::size_t j = 0; j < factor::primorial_rows(); ++j)
      ASSERT_EQ(back[j], limbs[j * factor::kPrimorialSegments + s]) << "segment " << s;
  }
}

// A block at its bounds: every position used, digits and pieces all
// 2^52 - 1 (the sums' largest, where a bound one bit short wraps), and
// random ones, against the straightforward sum of digit times weight.
using Block = void (*)(const std::uint64_t*, std::size_t, const std::uint64_t*, std::size_t,
                       factor::fold52_detail::Weights, std::uint64_t*, std::size_t);
void expect_block_digits_at_the_bounds(Block kernel) {
  namespace d = factor::fold52_detail;
  constexpr std::size_t kSegments = factor::kPrimorialSegments;
  constexpr std::uint64_t kTop = d::kDigitMask;
  std::mt19937_64 random(59);
  for (const std::size_t count :
       {std::size_t{1}, std::size_t{3}, std::size_t{8}, std::size_t{16}}) {
    for (const bool largest : {true, false}) {
      for (const std::size_t carried : {std::size_t{0}, count + 2}) {
        const std::size_t rows = d::kPositions - carried;
        const auto value = [&] { return largest ? kTop : random() & kTop; };
        // 64-byte aligned rows of the block, then of the carried digits.
        alignas(64) static std::array<std::uint64_t, d::kPositions * kSegments> storage;
        std::uint64_t* block = storage.data();
        std::uint64_t* carried_rows = block + rows * kSegments;
        for (std::size_t i = 0; i < (rows + carried) * kSegments; ++i) block[i] = value();
        Limbs pieces(d::kPositions * count);
        for (std::size_t p = 0; p < d::kPositions; ++p)
          for (std::size_t i = 0; i < count; ++i) pieces[p * count + i] = value();
        const std::size_t out_rows = count + 2;
        const d::Weights weights{pieces.data(), count};
        alignas(64) std::array<std::uint64_t, 18 * kSegments> digits{};
        kernel(block, rows, carried_rows, carried, weights, digits.data(), out_rows);
        // The straightforward sum of each segment, in 52-bit digits.
        for (std::size_t s = 0; s < kSegments; ++s) {
          std::vector<uint128> column(out_rows + 2, 0);
          for (std::size_t p = 0; p < rows + carried; ++p) {
            for (std::size_t i = 0; i < count; ++i) {
              const uint128 product = uint128{block[p * kSegments + s]} * pieces[p * count + i];
              column[i] += product & kTop;
              column[i + 1] += product >> 52;
            }
          }
          uint128 carry = 0;
          for (std::size_t j = 0; j < out_rows; ++j) {
            const uint128 t = column[j] + carry;
            ASSERT_EQ(digits[j * kSegments + s], static_cast<std::uint64_t>(t & kTop))
                << count << " pieces, largest " << largest << ", carried " << carried << ", digit "
                << j;
            carry = t >> 52;
          }
          ASSERT_EQ(carry, 0u);
        }
      }
    }
  }
}

TEST(Fold52, PortableBlockDigitsAtTheBounds) {
  expect_block_digits_at_the_bounds(factor::fold52_detail::block_portable);
}

TEST(Fold52, IfmaBlockDigitsAtTheBounds) {
#if FACTOR_X86_AVX512
  if (!factor::x86_avx512ifma_available()) GTEST_SKIP() << kNoIfma;
  expect_block_digits_at_the_bounds(factor::fold52_detail::block_avx512ifma);
#elif FACTOR_X86_SIMD
  GTEST_SKIP() << kNoAvx512Kernels;
#else
  GTEST_SKIP() << kNoVectorKernels;
#endif
}

#if FACTOR_X86_AVX2
// The FMA block in block_portable's form: the block's digits turned into
// doubles (the carried ones stay integers) and the weights cut into 51-bit
// pieces first.
void block_by_fma(const std::uint64_t* block, std::size_t rows, const std::uint64_t* carried,
                  std::size_t carried_rows, factor::fold52_detail::Weights weights,
                  std::uint64_t* out, std::size_t out_rows) {
  namespace d = factor::fold52_detail;
  constexpr std::size_t kSegments = factor::kPrimorialSegments;
  const std::size_t count = d::fma_pieces_for(d::kDigitBits * weights.count);
  Limbs pieces((rows + carried_rows) * count);
  d::fma_pieces(weights, rows + carried_rows, count, pieces.data());
  alignas(64) static std::array<std::uint64_t, d::kPositions * kSegments> doubles;
  for (std::size_t i = 0; i < rows * kSegments; ++i)
    doubles[i] = std::bit_cast<std::uint64_t>(static_cast<double>(block[i]));
  d::block_avx2fma(doubles.data(), rows, carried, carried_rows, {pieces.data(), count}, out,
                   out_rows);
}
#endif

TEST(Fold52, FmaBlockDigitsAtTheBounds) {
#if FACTOR_X86_AVX2
  if (!factor::x86_avx2_fma_available()) GTEST_SKIP() << kNoFma;
  expect_block_digits_at_the_bounds(block_by_fma);
#else
  GTEST_SKIP() << kNoVectorKernels;
#endif
}

// carried_digits holds the largest sum a block can make, at the bit lengths
// where its count changes: every digit of a whole block 2^52 - 1 and every
// weight 2^b - 1 (above every weight below an n of b bits); the digits the
// block writes above carried_digits(b) are zero.
void expect_carried_digits_hold_the_largest_sum(Block kernel) {
  namespace d = factor::fold52_detail;
  constexpr std::size_t kSegments = factor::kPrimorialSegments;
  alignas(64) static std::array<std::uint64_t, d::kPositions * kSegments> block;
  block.fill(d::kDigitMask);
  for (std::size_t bits = 65; bits <= 64 * factor::kFold52MaxLimbs; ++bits) {
    if ((bits + 60) % 52 > 1 && bits % 52 > 1) continue;  // each side of where a count changes
    const std::size_t count = (bits + 51) / 52;
    Limbs pieces(d::kPositions * count, d::kDigitMask);
    for (std::size_t p = 0; p < d::kPositions; ++p)  // 2^b - 1
      pieces[p * count + count - 1] = (std::uint64_t{1} << (bits - 52 * (count - 1))) - 1;
    const std::size_t carried = d::carried_digits(bits);
    std::vector<std::uint64_t> out((carried + 2) * kSegments);
    kernel(block.data(), d::kPositions, nullptr, 0, {pieces.data(), count}, out.data(),
           carried + 2);
    for (std::size_t i = carried * kSegments; i < out.size(); ++i)
      ASSERT_EQ(out[i], 0u) << bits << " bits";
    ASSERT_NE(out[(carried - 1) * kSegments], 0u) << bits << " bits: one digit fewer would do";
  }
}

TEST(Fold52, PortableCarriedDigitsHoldTheLargestSum) {
  expect_carried_digits_hold_the_largest_sum(factor::fold52_detail::block_portable);
}

TEST(Fold52, FmaCarriedDigitsHoldTheLargestSum) {
#if FACTOR_X86_AVX2
  if (!factor::x86_avx2_fma_available()) GTEST_SKIP() << kNoFma;
  expect_carried_digits_hold_the_largest_sum(block_by_fma);
#else
  GTEST_SKIP() << kNoVectorKernels;
#endif
}

// The odd primes below 1,000,000 that divide n, each once, multiplied.
Natural small_primes_product(const Natural& n) {
  std::vector<factor::PrimePower> factors;
  factor::trial_divide_long_by_groups(n, factors);
  Limbs product = {1};
  for (const factor::PrimePower& f : factors)
    if (f.prime != 2) factor::multiply_limbs(product, f.prime);
  return Natural::from_limbs(product);
}

// gcd(n, each fold's remainder) holds exactly the odd primes below
// 1,000,000 that divide n, each once, at every size the 32-bit fold takes,
// beyond it and up to the 52-bit fold's largest, by each fold and by the
// dispatch as each processor whose lanes run here would choose: numbers made odd,
// times none, one or several primes (squared too), from the ends of the
// table and from anywhere.
TEST(Fold, RemainderGcdHoldsEachSmallPrimeOnce) {
  std::mt19937_64 random(43);
  const auto primes = factor::build_prime_table();
  std::vector<std::size_t> sizes;
  for (std::size_t size = factor::kFold32MinLimbs; size <= factor::kFold32MaxLimbs + 2; ++size)
    sizes.push_back(size);
  sizes.insert(sizes.end(), {33, factor::kFold52MaxLimbs - 1, factor::kFold52MaxLimbs});
  for (const std::size_t size : sizes) {
    for (int round = 0; round < 4; ++round) {
      Natural chosen(1);
      std::vector<std::uint64_t> factors;
      for (int k = 0; k < round; ++k) {
        const std::uint64_t p = k == 0   ? primes[1]
                                : k == 1 ? primes[primes.size() - 1 - random() % 10]
                                         : primes[1 + random() % (primes.size() - 1)];
        factors.push_back(round == 3 ? p * p : p);
        chosen = times(chosen, factors.back());
      }
      // A random odd part pads the product to the size.
      Natural n = Natural::from_limbs(odd_with_bits(random, 64 * size - bit_length(chosen)));
      for (const std::uint64_t f : factors) n = times(n, f);
      ASSERT_EQ(n.size(), size);
      const std::string expected = small_primes_product(n).to_decimal();
      const auto& choice = factor::fold_choice();
      std::vector<std::pair<std::string, Limbs>> residues = {
          {"52-bit digits", factor::primorial_residue_by_fold52(n.limbs(), choice.lanes52)},
          {"the dispatch", factor::primorial_residue_by_fold(n.limbs())}};
      for (unsigned bits = 0; bits < factor::InstructionSets::kSubsets; ++bits) {
        const factor::InstructionSets sets = factor::InstructionSets::of_bits(bits);
        bool runs = true;
        for (const factor::InstructionSet set : factor::kInstructionSets)
          runs = runs && (!sets.has(set) || factor::runs_here(set));
        if (!runs || (sets.has(factor::FoldLanes::kAvx2Fma) && !sets.has(factor::FoldLanes::kAvx2)))
          continue;
        residues.emplace_back(
            "the dispatch for sets " + std::to_string(bits),
            factor::primorial_residue_by_fold(n.limbs(), factor::choose_folds(sets)));
      }
      if (size <= factor::kFold32MaxLimbs)
        residues.emplace_back("32-bit digits",
                              factor::primorial_residue_by_fold32(n.limbs(), choice.lanes32));
      for (const auto& [name, r] : residues) {
        ASSERT_EQ(Natural::gcd(n, Natural::from_limbs(r)).to_decimal(), expected)
            << size << " limbs, round " << round << ", " << name;
      }
    }
  }
}

}  // namespace
