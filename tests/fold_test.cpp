// The fold of the primorial modulo numbers of a few limbs: its residues
// against the straightforward remainders, its remainder's gcd, the long
// trial division's ways on both sides of every switch against the groups
// alone, and the generator's criterion on numbers whose sizes sit at the
// fold's edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "long_trial_division.hpp"
#include "multiword_fold.hpp"
#include "multiword_fold52.hpp"
#include "multiword_fold52_x86_avx2.hpp"
#include "multiword_fold52_x86_avx512.hpp"
#include "natural.hpp"
#include "prime_table.hpp"
#include "primorial.hpp"
#include "primorial_remainder_x86_avx2.hpp"
#include "simd.hpp"
#include "smoothness.hpp"
#include "word_arithmetic.hpp"

namespace {

using factor::Natural;
using factor::uint128;
using Limbs = std::vector<std::uint64_t>;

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

Limbs with_bits(std::mt19937_64& random, std::size_t bits) {
  Limbs n((bits + 63) / 64);
  for (std::uint64_t& limb : n) limb = random();
  const std::size_t top = bits - 64 * (n.size() - 1);  // 1 to 64
  if (top < 64) n.back() &= (std::uint64_t{1} << top) - 1;
  n.back() |= std::uint64_t{1} << (top - 1);
  n[0] |= 1;
  return n;
}

// The product of the primes of the table from index first on, until it has
// at least `limbs` limbs.
Limbs product_of_primes_from(std::size_t first, std::size_t limbs) {
  Limbs n = {1};
  for (std::size_t k = first; n.size() < limbs; ++k) {
    const std::uint64_t p = factor::build_prime_table()[k];
    std::uint64_t carry = 0;
    for (std::uint64_t& limb : n) {
      const uint128 v = uint128{limb} * p + carry;
      limb = static_cast<std::uint64_t>(v);
      carry = static_cast<std::uint64_t>(v >> 64);
    }
    if (carry != 0) n.push_back(carry);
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
  for (std::size_t size = factor::kFoldMinLimbs; size <= factor::kFoldMaxLimbs; ++size) {
    moduli.push_back(Limbs(size, UINT64_MAX));
    Limbs least(size, 0);
    least[0] = 1;
    least.back() = 1;
    moduli.push_back(least);
    Limbs top_one = with_bits(random, 64 * size);
    top_one.back() = 1;
    moduli.push_back(top_one);
    moduli.push_back(with_bits(random, 64 * size));
    // Where the count of pieces changes (multiples of 24 and of 52 bits),
    // and where the 52-bit fold's carried digits do (b + 60 a multiple of
    // 52), each side.
    for (const std::size_t edge :
         {64 * size / 24 * 24, 64 * size / 52 * 52, (64 * size + 60) / 52 * 52 - 60}) {
      for (const std::size_t bits : {edge, edge + 1})
        if (bits > 64 * (size - 1) && bits <= 64 * size) moduli.push_back(with_bits(random, bits));
    }
  }
  const auto segments = factor::primorial_segments();
  moduli.push_back(product_of_primes_from(segments[0].first, 2));
  moduli.push_back(product_of_primes_from(segments[7].first, 3));
  moduli.push_back(product_of_primes_from(segments[7].end - 40, 2));  // the largest primes
  return moduli;
}

// Both folds, each by its vector sums where the processor has them and by
// the portable ones, against the same remainders, made once for each
// modulus: at the sizes the 32-bit fold takes, and for the 52-bit fold at
// the first sizes set at run time too.
TEST(Fold, ResiduesEqualTheStraightforwardRemainders) {
  using Residues = void (*)(std::span<const std::uint64_t>, std::span<std::uint64_t>);
  struct Way {
    const char* name;
    Residues residues;
    std::size_t max_limbs;
  };
  const Way ways[] = {
      {"32-bit digits", factor::primorial_residues_by_fold, factor::kFoldMaxLimbs},
      {"32-bit digits, portable", factor::primorial_residues_by_portable_fold,
       factor::kFoldMaxLimbs},
      {"52-bit digits", factor::primorial_residues_by_fold52, factor::kFold52MaxLimbs},
      {"52-bit digits, portable", factor::primorial_residues_by_portable_fold52,
       factor::kFold52MaxLimbs},
      {"52-bit digits, FMA", factor::primorial_residues_by_fma_fold52, factor::kFold52MaxLimbs},
  };
  std::mt19937_64 random(61);
  std::vector<Limbs> moduli = fold_moduli();
  for (const std::size_t size : {std::size_t{14}, std::size_t{15}, std::size_t{20},
                                 factor::kFold52FmaMaxLimbs, factor::kFold52FmaMaxLimbs + 1}) {
    moduli.push_back(Limbs(size, UINT64_MAX));
    moduli.push_back(with_bits(random, 64 * size - 13));
  }
  for (const Limbs& n : moduli) {
    const std::size_t size = n.size();
    std::vector<Limbs> expected;
    for (std::size_t s = 0; s < factor::kPrimorialSegments; ++s)
      expected.push_back(straightforward_residue(s, n));
    for (const Way& way : ways) {
      if (size > way.max_limbs) continue;
      Limbs residues(factor::kPrimorialSegments * size);
      way.residues(n, residues);
      for (std::size_t s = 0; s < factor::kPrimorialSegments; ++s) {
        const auto at = residues.begin() + static_cast<std::ptrdiff_t>(s * size);
        ASSERT_EQ(Limbs(at, at + static_cast<std::ptrdiff_t>(size)), expected[s])
            << way.name << ", " << size << " limbs, top limb " << n.back() << ", segment " << s;
      }
    }
  }
}

// At the largest sizes, where the straightforward remainders take too
// long: the IFMA block, the FMA one and the portable one give the same residues.
TEST(Fold52, VectorAndPortableAgreeAtTheLargestSizes) {
  std::mt19937_64 random(67);
  for (const std::size_t size :
       {std::size_t{33}, factor::kFold52MaxLimbs - 1, factor::kFold52MaxLimbs}) {
    for (const Limbs& n : {Limbs(size, UINT64_MAX), with_bits(random, 64 * size - 5)}) {
      Limbs fold(factor::kPrimorialSegments * size), fma(fold.size()), portable(fold.size());
      factor::primorial_residues_by_fold52(n, fold);
      factor::primorial_residues_by_fma_fold52(n, fma);
      factor::primorial_residues_by_portable_fold52(n, portable);
      ASSERT_EQ(fold, portable) << size << " limbs";
      ASSERT_EQ(fma, portable) << size << " limbs, FMA";
    }
  }
}

// The weights' chains, portable and in IFMA lanes, against 2^(52 d) mod n
// by doublings, every digit of the buffers but the tops filled with a
// pattern first: each chain from its top (placed at (c + 1) chain) down to
// c chain; with a spare digit in each position's room, and without.
TEST(Fold52, WeightsEqualThePowersOfTwo) {
  namespace d = factor::fold52_detail;
  std::mt19937_64 random(71);
  for (const std::size_t size :
       {std::size_t{2}, std::size_t{6}, std::size_t{13}, std::size_t{20}}) {
    for (const Limbs& n : {Limbs(size, UINT64_MAX), with_bits(random, 64 * size - 7)}) {
      const std::size_t bits = 64 * size - static_cast<std::size_t>(std::countl_zero(n.back()));
      const std::size_t k = (bits + 51) / 52, chain = 32;
      const std::size_t positions = d::kChains * chain;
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
      for (const std::size_t stride : {k, k + 1}) {
        const auto run = [&](auto weights) {
          Limbs pieces((positions + 1) * stride, 0x5A5A5A5A5A5A5A5Au);
          for (std::size_t c = 0; c < d::kChains; ++c)
            std::copy(w[(c + 1) * chain].begin(), w[(c + 1) * chain].end(),
                      pieces.begin() + static_cast<std::ptrdiff_t>((c + 1) * chain * stride));
          weights(n_digits.data(), k, minus_inverse, chain, stride, pieces.data());
          for (std::size_t p = 0; p < positions; ++p)
            for (std::size_t i = 0; i < k; ++i)
              EXPECT_EQ(pieces[p * stride + i], w[p][i]) << size << " limbs, position " << p;
        };
        run(d::weights_portable);
#if FACTOR_X86_AVX512
        if (factor::x86_avx512ifma_available()) run(d::weights_avx512ifma);
#endif
      }
    }
  }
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
TEST(Fold52, BlockDigitsAtTheBounds) {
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
        const std::size_t stride = count + 1;
        Limbs pieces(d::kPositions * stride);
        for (std::size_t p = 0; p < d::kPositions; ++p)
          for (std::size_t i = 0; i < stride; ++i) pieces[p * stride + i] = i < count ? value() : 0;
        const std::size_t out_rows = count + 2;
        const d::Weights weights{pieces.data(), count, stride};
        alignas(64) std::array<std::uint64_t, 18 * kSegments> portable{};
        d::block_portable(block, rows, carried_rows, carried, weights, portable.data(), out_rows);
        // The straightforward sum of each segment, in 52-bit digits.
        for (std::size_t s = 0; s < kSegments; ++s) {
          std::vector<uint128> column(out_rows + 2, 0);
          for (std::size_t p = 0; p < rows + carried; ++p) {
            for (std::size_t i = 0; i < count; ++i) {
              const uint128 product = uint128{block[p * kSegments + s]} * pieces[p * stride + i];
              column[i] += product & kTop;
              column[i + 1] += product >> 52;
            }
          }
          uint128 carry = 0;
          for (std::size_t j = 0; j < out_rows; ++j) {
            const uint128 t = column[j] + carry;
            ASSERT_EQ(portable[j * kSegments + s], static_cast<std::uint64_t>(t & kTop))
                << count << " pieces, digit " << j;
            carry = t >> 52;
          }
          ASSERT_EQ(carry, 0u);
        }
#if FACTOR_X86_AVX2
        if (factor::x86_avx2_fma_available()) {
          const std::size_t fma_count = d::fma_pieces_for(52 * count);
          Limbs fma_pieces(d::kPositions * fma_count);
          d::fma_pieces(weights, rows + carried, fma_count, fma_pieces.data());
          // The block's digits as doubles; the carried ones stay integers.
          alignas(64) static std::array<std::uint64_t, d::kPositions * kSegments> doubles;
          for (std::size_t i = 0; i < rows * kSegments; ++i)
            doubles[i] = std::bit_cast<std::uint64_t>(static_cast<double>(block[i]));
          alignas(64) std::array<std::uint64_t, 18 * kSegments> fma{};
          d::block_avx2fma(doubles.data(), rows, carried_rows, carried,
                           {fma_pieces.data(), fma_count, fma_count}, fma.data(), out_rows);
          ASSERT_EQ(fma, portable) << count << " pieces, largest " << largest << ", FMA";
        }
#endif
#if FACTOR_X86_AVX512
        if (!factor::x86_avx512ifma_available()) continue;
        alignas(64) std::array<std::uint64_t, 18 * kSegments> vector{};
        d::block_avx512ifma(block, rows, carried_rows, carried, weights, vector.data(), out_rows);
        ASSERT_EQ(vector, portable) << count << " pieces, largest " << largest;
#endif
      }
    }
  }
}

// carried_digits holds the largest sum a block can make, at the bit lengths
// where its count changes: every digit of a whole block 2^52 - 1 and every
// weight 2^b - 1 (above every weight below an n of b bits); the digits the
// block writes above carried_digits(b) are zero.
TEST(Fold52, CarriedDigitsHoldTheLargestSum) {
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
    d::block_portable(block.data(), d::kPositions, nullptr, 0, {pieces.data(), count, count},
                      out.data(), carried + 2);
    for (std::size_t i = carried * kSegments; i < out.size(); ++i)
      ASSERT_EQ(out[i], 0u) << bits << " bits";
    ASSERT_NE(out[(carried - 1) * kSegments], 0u) << bits << " bits: one digit fewer would do";
#if FACTOR_X86_AVX2
    if (!factor::x86_avx2_fma_available()) continue;
    const std::size_t fma_count = d::fma_pieces_for(bits);
    Limbs fma_pieces(d::kPositions * fma_count);
    d::fma_pieces({pieces.data(), count, count}, d::kPositions, fma_count, fma_pieces.data());
    alignas(64) static std::array<std::uint64_t, d::kPositions * kSegments> doubles;
    for (std::size_t i = 0; i < doubles.size(); ++i)
      doubles[i] = std::bit_cast<std::uint64_t>(static_cast<double>(block[i]));
    std::vector<std::uint64_t> fma(out.size());
    d::block_avx2fma(doubles.data(), d::kPositions, nullptr, 0,
                     {fma_pieces.data(), fma_count, fma_count}, fma.data(), carried + 2);
    ASSERT_EQ(fma, out) << bits << " bits, FMA";
#endif
  }
}

// The odd primes below 1,000,000 that divide n, each once, multiplied.
Natural small_primes_product(const Natural& n) {
  std::vector<factor::PrimePower> factors;
  factor::trial_divide_long_by_groups(n, factors);
  Limbs product = {1};
  for (const factor::PrimePower& f : factors) {
    if (f.prime == 2) continue;
    std::uint64_t carry = 0;
    for (std::uint64_t& limb : product) {
      const uint128 v = uint128{limb} * f.prime + carry;
      limb = static_cast<std::uint64_t>(v);
      carry = static_cast<std::uint64_t>(v >> 64);
    }
    if (carry != 0) product.push_back(carry);
  }
  return Natural::from_limbs(product);
}

Natural times(const Natural& n, std::uint64_t factor) {
  Limbs limbs(n.limbs().begin(), n.limbs().end());
  std::uint64_t carry = 0;
  for (std::uint64_t& limb : limbs) {
    const uint128 v = uint128{limb} * factor + carry;
    limb = static_cast<std::uint64_t>(v);
    carry = static_cast<std::uint64_t>(v >> 64);
  }
  if (carry != 0) limbs.push_back(carry);
  return Natural::from_limbs(limbs);
}

std::size_t bit_length(const Natural& n) {
  return 64 * n.size() - static_cast<std::size_t>(std::countl_zero(n.limbs().back()));
}

// gcd(n, each fold's remainder) holds exactly the odd primes below
// 1,000,000 that divide n, each once, at every size the 32-bit fold takes,
// beyond it and up to the 52-bit fold's largest: numbers made odd,
// times none, one or several primes (squared too), from the ends of the
// table and from anywhere.
TEST(Fold, RemainderGcdHoldsEachSmallPrimeOnce) {
  std::mt19937_64 random(43);
  const auto primes = factor::build_prime_table();
  std::vector<std::size_t> sizes;
  for (std::size_t size = factor::kFoldMinLimbs; size <= factor::kFoldMaxLimbs + 2; ++size)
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
      Natural n = Natural::from_limbs(with_bits(random, 64 * size - bit_length(chosen)));
      for (const std::uint64_t f : factors) n = times(n, f);
      ASSERT_EQ(n.size(), size);
      const std::string expected = small_primes_product(n).to_decimal();
      for (const auto fold :
           {&factor::primorial_residue_by_fold32, &factor::primorial_residue_by_fold52}) {
        if (fold == &factor::primorial_residue_by_fold32 && size > factor::kFoldMaxLimbs) continue;
        const Natural r = Natural::from_limbs(fold(n.limbs()));
        ASSERT_EQ(Natural::gcd(n, r).to_decimal(), expected)
            << size << " limbs, round " << round
            << (fold == &factor::primorial_residue_by_fold32 ? ", 32-bit digits"
                                                             : ", 52-bit digits");
      }
    }
  }
}

// The sizes at which trial_divide_long changes its way: one word by the
// groups (and the word kernel), the fold up to kFoldMaxLimbs limbs, the
// vector remainder from kRemainderMinLimbs to kRemainderMaxLimbs, the
// groups beyond; with GMP, its gcd from kGcdMinLimbs on.
TEST(LongKernel, WaysSwitchAtTheirSizes) {
  using factor::LongWay;
  const auto way = [](std::size_t limbs) { return factor::long_way(Limbs(limbs, UINT64_MAX)); };
  EXPECT_EQ(factor::kRemainderMinLimbs, factor::kFoldMaxLimbs + 1);
  EXPECT_EQ(way(1), LongWay::kGroups);
#if FACTOR_X86_AVX2
  if (!factor::x86_avx2_available()) GTEST_SKIP() << "no AVX2 on this processor";
  EXPECT_EQ(way(factor::kFoldMinLimbs), LongWay::kFold);
  EXPECT_EQ(way(factor::kFoldMaxLimbs), LongWay::kFold);
  // The 32-bit fold ends at kFoldMaxLimbs; the 52-bit one at
  // kFold52MaxLimbs where the processor has IFMA, and at kFold52FmaMaxLimbs
  // where it has FMA only.
  const bool fold52 = factor::x86_avx512ifma_available() || factor::x86_avx2_fma_available();
  const std::size_t fold_end = factor::x86_avx512ifma_available() ? factor::kFold52MaxLimbs
                               : fold52                           ? factor::kFold52FmaMaxLimbs
                                                                  : factor::kFoldMaxLimbs;
  EXPECT_EQ(way(fold_end - 1), LongWay::kFold);
  EXPECT_EQ(way(fold_end), LongWay::kFold);
  EXPECT_EQ(way(fold_end + 1), LongWay::kRemainder);
  EXPECT_EQ(way(factor::kRemainderMinLimbs), fold52 ? LongWay::kFold : LongWay::kRemainder);
  // The vector residue up to kRemainderMaxLimbs, within what its lanes take;
  // then GMP's gcd where the program is built with it, or the groups.
  EXPECT_TRUE(factor::primorial_residue_fits(Limbs(factor::kRemainderMaxLimbs, UINT64_MAX)));
#if FACTOR_LONG_GMP
  EXPECT_EQ(way(factor::kGcdMinLimbs - 1), LongWay::kRemainder);
  EXPECT_EQ(way(factor::kGcdMinLimbs), LongWay::kGcd);
#else
  EXPECT_EQ(way(factor::kRemainderMaxLimbs), LongWay::kRemainder);
  EXPECT_EQ(way(factor::kRemainderMaxLimbs + 1), LongWay::kGroups);
#endif
#else
  EXPECT_EQ(way(factor::kFoldMinLimbs), LongWay::kGroups);
#if FACTOR_LONG_GMP
  EXPECT_EQ(way(factor::kGcdMinLimbsByGroups - 1), LongWay::kGroups);
  EXPECT_EQ(way(factor::kGcdMinLimbsByGroups), LongWay::kGcd);
#endif
#endif
}

void expect_same(const std::vector<factor::PrimePower>& factors, const Natural& rest,
                 const std::vector<factor::PrimePower>& expected_factors,
                 const Natural& expected_rest, const std::string& what) {
  ASSERT_EQ(rest.to_decimal(), expected_rest.to_decimal()) << what;
  ASSERT_EQ(factors.size(), expected_factors.size()) << what;
  for (std::size_t i = 0; i < factors.size(); ++i) {
    ASSERT_EQ(factors[i].prime, expected_factors[i].prime) << what;
    ASSERT_EQ(factors[i].exponent, expected_factors[i].exponent) << what;
  }
}

// The kernel, and each vector way at every size it takes, against the
// groups alone.
void expect_same_as_groups(const Natural& n, const std::string& what) {
  std::vector<factor::PrimePower> groups;
  const Natural groups_rest = factor::trial_divide_long_by_groups(n, groups);
  std::vector<factor::PrimePower> fast;
  const Natural fast_rest = factor::trial_divide_long(n, fast);
  expect_same(fast, fast_rest, groups, groups_rest, what + ", the kernel");
  if (n.size() >= factor::kFoldMinLimbs && n.size() <= factor::kFold52MaxLimbs) {
    std::vector<factor::PrimePower> fold;
    const Natural fold_rest = factor::trial_divide_long_by(factor::LongWay::kFold, n, fold);
    expect_same(fold, fold_rest, groups, groups_rest, what + ", the fold");
  }
  if (!factor::x86_avx2_available()) return;
  std::vector<factor::PrimePower> remainder;
  const Natural remainder_rest =
      factor::trial_divide_long_by(factor::LongWay::kRemainder, n, remainder);
  expect_same(remainder, remainder_rest, groups, groups_rest, what + ", the remainder");
}

// The kernel against the groups alone at every size from one limb to two
// beyond the 32-bit fold, and at each side of the 52-bit fold's ends (by FMA and by IFMA): random
// numbers; numbers with no factor below 1,000,000 (powers of 1,000,003 times a large prime); nearly
// smooth ones (products of random primes below 1,000,000, some cubed); a smooth part times a
// cofactor just above 1,000,000; powers of 2 and 3; and numbers that shrink across a switch as the
// smallest primes are divided out (a size's limit times small primes, one limb longer).
TEST(LongKernel, FoldWayAgreesWithTheGroups) {
  std::mt19937_64 random(47);
  const auto primes = factor::build_prime_table();
  const std::uint64_t mersenne_61 = (std::uint64_t{1} << 61) - 1;  // a prime
  std::vector<std::size_t> sizes;
  for (std::size_t size = 1; size <= factor::kFoldMaxLimbs + 2; ++size) sizes.push_back(size);
  sizes.insert(sizes.end(), {factor::kFold52FmaMaxLimbs, factor::kFold52FmaMaxLimbs + 1,
                             factor::kFold52MaxLimbs, factor::kFold52MaxLimbs + 1});
  for (const std::size_t size : sizes) {
    const std::string at = std::to_string(size) + " limbs: ";
    expect_same_as_groups(Natural::from_limbs(with_bits(random, 64 * size)), at + "random");
    Natural hard(mersenne_61);
    while (hard.size() < size) hard = times(hard, 1000003);
    expect_same_as_groups(hard, at + "no factor below 1e6");
    Natural smooth(1);
    for (int k = 0; smooth.size() < size; ++k) {
      const std::uint64_t p = primes[random() % primes.size()];
      smooth = times(smooth, k % 4 == 0 ? p * p * p : p);
    }
    expect_same_as_groups(smooth, at + "nearly smooth");
    expect_same_as_groups(times(smooth, 1000003), at + "cofactor 1000003");
    Natural two(1), three(1);
    while (two.size() < size || (two.size() == size && two.limbs().back() >> 63 == 0))
      two = times(two, 2);
    while (three.size() < size) three = times(three, 3);
    expect_same_as_groups(two, at + "a power of 2");
    expect_same_as_groups(three, at + "a power of 3");
    constexpr std::uint64_t kSmallest = 1076565;  // 3 5 7 10253, primes below 10,271
    Natural shrinking = Natural::from_limbs(Limbs(size, UINT64_MAX - 2));
    while (shrinking.size() == size) shrinking = times(shrinking, kSmallest);
    expect_same_as_groups(shrinking, at + "shrinks by the smallest primes");
  }
}

// The generator's criterion against the test itself on smooth numbers of
// primes above the smallest ones (which the criterion divides out before
// the fold), of every bit length from 65 to 384 in steps of 7, so that the
// fold sees every count of pieces at every size the candidates have; and the
// same times a prime above 1,000,000.
TEST(Smoothness, CriterionAtEveryCountOfPieces) {
  const auto primes = factor::build_prime_table();
  const auto first = static_cast<std::size_t>(
      std::lower_bound(primes.begin(), primes.end(), 10271u) - primes.begin());
  std::mt19937_64 random(53);
  for (std::size_t bits = 65; bits <= 384; bits += 7) {
    Natural smooth(1);
    while (bit_length(smooth) < bits)
      smooth = times(smooth, primes[first + random() % (primes.size() - first)]);
    const std::string text = smooth.to_decimal();
    const std::string not_smooth = times(smooth, 1000003).to_decimal();
    EXPECT_TRUE(factor::accepts(text.c_str())) << text;
    EXPECT_EQ(factor::test(text.c_str()), 0) << text;
    EXPECT_FALSE(factor::accepts(not_smooth.c_str())) << not_smooth;
    EXPECT_NE(factor::test(not_smooth.c_str()), 0) << not_smooth;
  }
}

}  // namespace
