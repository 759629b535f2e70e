// The fold of the primorial's segments in 52-bit digits modulo a number n
// of L limbs, b bits, and its portable block.
//
// Why it is exact. Let k = ceil(b / 52), the pieces of a weight. A block
// of p = 2^8 positions of digits y_d < 2^52 has the value
// S = sum_d y_d w_d with w_d = 2^(52 d) mod n < 2^(52 k), cut into pieces
// p_i(w_d) of 52 bits. With each product y_d p_i(w_d) = lo + 2^52 hi
// (lo, hi < 2^52),
//   S = sum_i (A_i + 2^52 B_i) 2^(52 i),  A_i = sum_d lo,  B_i = sum_d hi,
// and A_i, B_i < 2^8 2^52 = 2^60. The digits of S follow from the lowest:
// t_j = A_j + B_(j - 1) + carry < 2^61 + 2^10, digit t_j mod 2^52, carry
// t_j / 2^52, never wrapping. S < 2^8 2^52 n < 2^(b + 60) fills
// C = ceil((b + 60) / 52) digits, which become the top positions of the
// next block down; its other p - C positions (at least half of them) are
// P's digits below. So after each block S == the segment's digits from
// that block up (mod n), and after the lowest, S == P_s (mod n), with
// S < 2^(b + 60) < 2^(64 (L + 1)) and so below 2^(64 (L + 1)) n:
// Montgomery's reduction by L + 1 rows gives S 2^(-64 (L + 1)) mod n, as
// in the fold in 32-bit digits (multiword_fold.cpp), and the product with
// 2^(64 (L + 1)) R mod n gives P_s mod n.
//
// The weights: the tops of eight chains, 2^(52 32 c) mod n for c = 1 to 8,
// are powers of 2^64 (52 32 = 64 26), from T =
// 2^(64 (L + 1)) mod n (2^64 in Montgomery's form) raised to their
// exponents and multiplied by 1; each chain then goes down one position at
// a time, w_(d - 1) = w_d 2^-52 mod n, in 52-bit digits, which are the
// weight's pieces as they stand, the eight chains side by side (in the
// eight lanes of a vector where the processor has IFMA).
#include "multiword_fold52.hpp"

#include <algorithm>
#include <bit>
#include <cassert>
#include <memory>

#include "montgomery.hpp"
#include "multiword_fold52_x86_avx2.hpp"
#include "multiword_fold52_x86_avx512.hpp"
#include "primorial.hpp"
#include "simd.hpp"
#include "word_arithmetic.hpp"

namespace factor {
namespace {

using fold52_detail::carried_digits;
using fold52_detail::kDigitBits;
using fold52_detail::kDigitMask;
using fold52_detail::kPositions;
using fold52_detail::Weights;
using fold_detail::Modulus;

constexpr std::size_t kSegments = kPrimorialSegments;
// The sums' bound above: kPositions terms below 2^52 each stay below 2^60,
// and a digit's column of two of them and a carry below 2^64.
static_assert(std::has_single_bit(kPositions) && std::countr_zero(kPositions) + 52 == 60,
              "carried_digits' bound 2^(b + 60)");
static_assert(2 * carried_digits(std::size_t{64} * kFold52MaxLimbs) <= kPositions,
              "at the largest size, P's digits still fill half of every block");

constexpr std::size_t digits_for(std::size_t bits) { return (bits + kDigitBits - 1) / kDigitBits; }

// Digits in a buffer of 64-byte alignment, for the vector loads and stores
// of whole rows, which then never cross a cache line.
class AlignedDigits {
 public:
  AlignedDigits(const AlignedDigits&) = delete;
  AlignedDigits& operator=(const AlignedDigits&) = delete;
  AlignedDigits(AlignedDigits&&) = default;
  AlignedDigits& operator=(AlignedDigits&&) = default;
  explicit AlignedDigits(std::size_t size) : storage_(size + 7, 0) {
    const auto address = reinterpret_cast<std::uintptr_t>(storage_.data());
    digits_ = storage_.data() + ((64 - address % 64) % 64) / 8;
  }
  std::uint64_t* data() { return digits_; }
  const std::uint64_t* data() const { return digits_; }

 private:
  std::vector<std::uint64_t> storage_;
  std::uint64_t* digits_;
};

// The first size digits of the number in limbs (zeros above its top).
void to_digits(std::span<const std::uint64_t> limbs, std::uint64_t* digits, std::size_t size) {
  for (std::size_t j = 0; j < size; ++j) {
    const std::size_t bit = kDigitBits * j;
    const std::size_t limb = bit / 64;
    const unsigned shift = bit % 64;
    std::uint64_t digit = limb < limbs.size() ? limbs[limb] >> shift : 0;
    if (shift > 64 - kDigitBits && limb + 1 < limbs.size())
      digit |= limbs[limb + 1] << (64 - shift);
    digits[j] = digit & kDigitMask;
  }
}

// The segments' products in 52-bit digits, made once from their limbs.
class Digits52 {
 public:
  Digits52() : rows_(digits_for(64 * primorial_rows())), digits_(rows_ * kSegments) {
    const auto limbs = primorial_limbs();
    std::vector<std::uint64_t> segment(primorial_rows()), digits(rows_);
    for (std::size_t s = 0; s < kSegments; ++s) {
      for (std::size_t j = 0; j < segment.size(); ++j) segment[j] = limbs[j * kSegments + s];
      to_digits(segment, digits.data(), rows_);
      for (std::size_t j = 0; j < rows_; ++j) digits_.data()[j * kSegments + s] = digits[j];
    }
  }
  const std::uint64_t* digits() const { return digits_.data(); }
  std::size_t rows() const { return rows_; }

 private:
  std::size_t rows_;
  AlignedDigits digits_;
};

const Digits52& digits52() {
  static const Digits52 digits;
  return digits;
}

// The same digits as the bits of doubles, for the FMA block, made at the
// first call: 2^52 + y has y for its low bits, less 2^52 exactly y.
const AlignedDigits& digits52_as_doubles() {
  static const AlignedDigits doubles = [] {
    const Digits52& table = digits52();
    const std::size_t size = table.rows() * kSegments;
    AlignedDigits out(size);
    constexpr std::uint64_t kTwo52 = std::bit_cast<std::uint64_t>(0x1p52);
    for (std::size_t j = 0; j < size; ++j) {
      const double y = std::bit_cast<double>(table.digits()[j] | kTwo52) - 0x1p52;
      out.data()[j] = std::bit_cast<std::uint64_t>(y);
    }
    return out;
  }();
  return doubles;
}

using Block = void (*)(const std::uint64_t*, std::size_t, const std::uint64_t*, std::size_t,
                       Weights, std::uint64_t*, std::size_t);
using MakeWeights = void (*)(const std::uint64_t*, std::size_t, std::uint64_t, std::size_t,
                             std::uint64_t*);

// The kernels of one fold: the IFMA ones, the FMA block (which reads the
// weights in 51-bit pieces, made by fma_pieces, and P's digits as doubles)
// or the portable ones. pieces is null where the block reads the 52-bit
// digits.
using MakePieces = void (*)(Weights, std::size_t, std::size_t, std::uint64_t*);
struct Kernels {
  Block block;
  MakeWeights weights;
  MakePieces pieces;
};
constexpr Kernels kPortable{fold52_detail::block_portable, fold52_detail::weights_portable,
                            nullptr};
// The kernels of lanes.
Kernels kernels_in([[maybe_unused]] FoldLanes lanes) {
  assert(lanes == FoldLanes::kPortable || lanes == FoldLanes::kAvx2Fma ||
         lanes == FoldLanes::kAvx512Ifma);
  assert(runs_here(lanes));
#if FACTOR_X86_AVX512
  if (lanes == FoldLanes::kAvx512Ifma)
    return {fold52_detail::block_avx512ifma, fold52_detail::weights_avx512ifma, nullptr};
#endif
#if FACTOR_X86_AVX2
  if (lanes == FoldLanes::kAvx2Fma)
    return {fold52_detail::block_avx2fma, fold52_detail::weights_portable,
            fold52_detail::fma_pieces_avx2};
#endif
  return kPortable;
}

// The fold for an n of L limbs (L == 0: of the size of n, set at run time);
// reduced(block) gives, for every segment s, a value below n congruent to
// P_s 2^(-64 (L + 1)).
template <std::size_t L>
class Fold52 {
 public:
  using Value = typename Modulus<L>::Value;

  Fold52(std::span<const std::uint64_t> n_limbs, const Kernels& kernels)
      : n_(n_limbs),
        count_(digits_for(n_.bits())),
        carried_(carried_digits(n_.bits())),
        t_(n_.two_to_64_l_plus_64()),
        pieces_(new std::uint64_t[(kPositions + 1) * count_]),
        weights_{pieces_.get(), count_} {
    make_pieces(n_limbs, kernels.weights);
    if (kernels.pieces != nullptr) {
      const std::size_t count = fold52_detail::fma_pieces_for(n_.bits());
      fma_pieces_.reset(new std::uint64_t[kPositions * count]);
      kernels.pieces(weights_, kPositions, count, fma_pieces_.get());
      weights_ = {fma_pieces_.get(), count};
    }
  }

  const Modulus<L>& modulus() const { return n_; }

  std::vector<Value> reduced(const Kernels& kernels) const {
    const Block block = kernels.block;
    const Digits52& table = digits52();
    const std::uint64_t* const digits =
        kernels.pieces != nullptr ? digits52_as_doubles().data() : table.digits();
    const std::size_t rows = table.rows();
    const std::size_t block_rows = kPositions - carried_;  // of P's digits below S's
    // S's digits from the block above, and those of the block at hand.
    AlignedDigits above(carried_ * kSegments), sums(carried_ * kSegments);
    const Weights weights = weights_;
    // The top block holds what is left over, and nothing above it.
    std::size_t first = rows - (rows % block_rows == 0 ? block_rows : rows % block_rows);
    block(digits + first * kSegments, rows - first, nullptr, 0, weights, sums.data(), carried_);
    while (first != 0) {
      first -= block_rows;
      std::swap(above, sums);
      block(digits + first * kSegments, block_rows, above.data(), carried_, weights, sums.data(),
            carried_);
    }
    const AlignedDigits& carried = sums;
    const std::size_t l = n_.size();
    std::vector<Value> out(kSegments, n_.zero());
    for (std::size_t s = 0; s < kSegments; ++s) {
      // S's digits in L + 1 limbs (S < 2^(64 (L + 1))), then reduced.
      auto t = n_.wide();
      for (std::size_t j = 0; j < carried_; ++j) {
        const std::uint64_t digit = carried.data()[j * kSegments + s];
        const std::size_t bit = kDigitBits * j;
        const std::size_t limb = bit / 64;
        const unsigned shift = bit % 64;
        t[limb] |= digit << shift;
        if (shift > 64 - kDigitBits) t[limb + 1] |= digit >> (64 - shift);
      }
      assert(t[l + 1] == 0);
      n_.reduce(t.data(), l + 1, out[s]);
    }
    return out;
  }

  // P_s mod n for every segment from reduced()'s values: their products
  // with 2^(64 (L + 1)) R mod n = T^(L + 1) in Montgomery's form.
  std::vector<Value> exact(const std::vector<Value>& reduced) const {
    const Value factor = n_.power(t_, n_.size() + 1);
    std::vector<Value> out(reduced.size());
    for (std::size_t s = 0; s < reduced.size(); ++s) out[s] = n_.multiply(reduced[s], factor);
    return out;
  }

 private:
  // pieces_[d * count_ + i]: digit i of w_d = 2^(52 d) mod n, for i <
  // count_ and d up to kPositions (one above the block's). (Weights with a
  // unit in them would not do: the carried digits, which hold it already,
  // would take it again with their weights.)
  void make_pieces(std::span<const std::uint64_t> n_limbs, MakeWeights weights) {
    constexpr std::size_t kWeightChains52 = fold52_detail::kWeightChains52;
    constexpr std::size_t chain = kPositions / kWeightChains52;
    static_assert(chain * kDigitBits % 64 == 0, "the chains' tops are powers of 2^64");
    // The tops at their positions (c + 1) chain, the last one past the
    // block's: 2^(64 e (c + 1)) in Montgomery's form, e limbs to the first
    // chain's top, out of the form. Chain c + 1 ends on chain c's top, which it
    // makes again.
    const Value first = n_.power(t_, chain * kDigitBits / 64);
    Value top = first;
    std::uint64_t* const pieces = pieces_.get();
    for (std::size_t c = 0; c < kWeightChains52; ++c) {
      if (c != 0) top = n_.multiply(top, first);
      to_digits(n_.out_of_form(top), pieces + (c + 1) * chain * count_, count_);
    }
    std::vector<std::uint64_t> n(count_);
    to_digits(n_limbs, n.data(), count_);
    weights(n.data(), count_, (0 - inverse_mod_2_64(n_limbs[0])) & kDigitMask, chain, pieces);
  }

  Modulus<L> n_;
  std::size_t count_;    // pieces of a weight, k
  std::size_t carried_;  // digits of S, C
  Value t_;              // T = 2^(64 (L + 1)) mod n
  std::unique_ptr<std::uint64_t[]> pieces_;
  std::unique_ptr<std::uint64_t[]> fma_pieces_;  // the FMA block's form of them, if it runs
  Weights weights_;                              // the weights as the block reads them
};

// The remainders of every segment.
template <std::size_t L>
struct Remainders52 {
  static void run(std::span<const std::uint64_t> n, std::span<std::uint64_t> remainders,
                  const Kernels& kernels) {
    const Fold52<L> fold(n, kernels);
    const auto exact = fold.exact(fold.reduced(kernels));
    for (std::size_t s = 0; s < kSegments; ++s) {
      std::copy(exact[s].begin(), exact[s].end(),
                remainders.begin() + static_cast<std::ptrdiff_t>(s * n.size()));
    }
  }
};

// P times a unit: the product of the segments' reduced values.
template <std::size_t L>
struct Residue52 {
  static std::vector<std::uint64_t> run(std::span<const std::uint64_t> n, const Kernels& kernels) {
    const Fold52<L> fold(n, kernels);
    const auto reduced = fold.reduced(kernels);
    auto product = reduced[0];
    for (std::size_t s = 1; s < kSegments; ++s)
      product = fold.modulus().multiply(product, reduced[s]);
    return {product.begin(), product.end()};
  }
};

// The sizes compiled one by one, those above with their size set at run
// time (L == 0).
constexpr std::size_t kMostCompiled = 13;
template <template <std::size_t> class Kernel>
auto for_size(std::size_t size) {
  return size <= kMostCompiled ? fold_detail::by_size<Kernel, kFold52MinLimbs, kMostCompiled>(size)
                               : &Kernel<0>::run;
}

[[maybe_unused]] bool takes(std::span<const std::uint64_t> n) {
  return fold_detail::takes<kFold52MinLimbs, kFold52MaxLimbs>(n);
}

}  // namespace

const std::uint64_t* fold52_detail::primorial_digits52() { return digits52().digits(); }
const std::uint64_t* fold52_detail::primorial_digits52_as_doubles() {
  return digits52_as_doubles().data();
}
std::size_t fold52_detail::primorial_digit52_rows() { return digits52().rows(); }

void fold52_detail::block_portable(const std::uint64_t* block, std::size_t rows,
                                   const std::uint64_t* carried, std::size_t carried_rows,
                                   Weights weights, std::uint64_t* out, std::size_t out_rows) {
  const std::size_t count = weights.count;
  assert(rows + carried_rows <= kPositions);
  std::vector<std::uint64_t> low(count * kSegments), high(count * kSegments);
  for (std::size_t d = 0; d < rows + carried_rows; ++d) {
    const std::uint64_t* const row =
        d < rows ? block + d * kSegments : carried + (d - rows) * kSegments;
    const std::uint64_t* const piece = weights.pieces + d * count;
    for (std::size_t i = 0; i < count; ++i) {
      for (std::size_t s = 0; s < kSegments; ++s) {
        const uint128 product = uint128{row[s]} * piece[i];
        low[i * kSegments + s] += static_cast<std::uint64_t>(product) & kDigitMask;
        high[i * kSegments + s] += static_cast<std::uint64_t>(product >> kDigitBits);
      }
    }
  }
  for (std::size_t s = 0; s < kSegments; ++s) {
    std::uint64_t carry = 0;
    for (std::size_t j = 0; j < out_rows; ++j) {
      const std::uint64_t t = (j < count ? low[j * kSegments + s] : 0) +
                              (j >= 1 && j <= count ? high[(j - 1) * kSegments + s] : 0) + carry;
      out[j * kSegments + s] = t & kDigitMask;
      carry = t >> kDigitBits;
    }
    assert(carry == 0);
  }
}

void fold52_detail::fma_pieces(Weights weights, std::size_t positions, std::size_t count,
                               std::uint64_t* out) {
  constexpr std::uint64_t kPieceMask = (std::uint64_t{1} << kFmaPieceBits) - 1;
  // Piece i is bits [51 i, 51 i + 51): from digit 51 i / 52 on, and the
  // next, the same digits and shifts at every position.
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t bit = kFmaPieceBits * i;
    const std::size_t digit = bit / kDigitBits;
    const unsigned shift = bit % kDigitBits;
    const bool next = digit + 1 < weights.count;
    const std::uint64_t* at = weights.pieces + digit;
    for (std::size_t d = 0; d < positions; ++d, at += weights.count) {
      std::uint64_t piece = digit < weights.count ? at[0] >> shift : 0;
      if (next) piece |= at[1] << (kDigitBits - shift);
      out[d * count + i] = piece & kPieceMask;
    }
  }
  // As doubles: 2^52 + x has x for its low bits; less 2^52, exactly x.
  constexpr std::uint64_t kTwo52 = std::bit_cast<std::uint64_t>(0x1p52);
  for (std::size_t j = 0; j < positions * count; ++j)
    out[j] = std::bit_cast<std::uint64_t>(std::bit_cast<double>(out[j] | kTwo52) - 0x1p52);
}

void fold52_detail::weights_portable(const std::uint64_t* n, std::size_t k,
                                     std::uint64_t minus_inverse, std::size_t chain,
                                     std::uint64_t* pieces) {
  // The chains' steps side by side, whose products overlap; each digit goes
  // through memory one at a time (a wider copy of digits just stored would
  // wait for their stores). Each column is below 2^104 + 2^53, its carry
  // below 2^53.
  const std::size_t gap = chain * k;
  for (std::size_t d = chain; d-- > 0;) {
    std::uint64_t* const at = pieces + d * k;
    std::uint64_t q[kWeightChains52], carry[kWeightChains52];
    for (std::size_t c = 0; c < kWeightChains52; ++c) {
      const std::uint64_t* const w = at + c * gap + k;
      q[c] = (w[0] * minus_inverse) & kDigitMask;
      carry[c] = static_cast<std::uint64_t>((uint128{q[c]} * n[0] + w[0]) >> kDigitBits);
    }
    for (std::size_t j = 1; j < k; ++j) {
      for (std::size_t c = 0; c < kWeightChains52; ++c) {
        // The digit and the carry, below 2^52 + 2^53, add in a word.
        const uint128 t = uint128{q[c]} * n[j] + (at[c * gap + k + j] + carry[c]);
        at[c * gap + j - 1] = static_cast<std::uint64_t>(t) & kDigitMask;
        carry[c] = static_cast<std::uint64_t>(t >> kDigitBits);
      }
    }
    for (std::size_t c = 0; c < kWeightChains52; ++c) at[c * gap + k - 1] = carry[c];
  }
}

void primorial_remainders_by_fold52(std::span<const std::uint64_t> n,
                                    std::span<std::uint64_t> remainders, FoldLanes lanes) {
  assert(takes(n) && remainders.size() == kSegments * n.size());
  for_size<Remainders52>(n.size())(n, remainders, kernels_in(lanes));
}

std::vector<std::uint64_t> primorial_residue_by_fold52(std::span<const std::uint64_t> n,
                                                       FoldLanes lanes) {
  assert(takes(n));
  return for_size<Residue52>(n.size())(n, kernels_in(lanes));
}

}  // namespace factor
