// The fold of the primorial's segments modulo a number n of L limbs, and its
// portable sums.
//
// Why it is exact. Each limb of a segment's product holds two 32-bit digits,
// the low one at the even position. The segment is cut into blocks of
// kBlockRows - (L + 1) rows from the top; a block's value is summed with the
// weights w_d = 2^(32 d) mod n, each cut into k = ceil(b / 24) pieces of 24
// bits (b the bit length of n):
//   S = sum_d y_d w_d = sum_i A_i 2^(24 i),  A_i = sum_d y_d piece_i(w_d).
// Each product is below 2^56 and a block has at most 2 kBlockRows = 2^8
// positions, so each A_i is exact in 64 bits (static check below), and
// S < 2^(24 (k - 1) + 65) <= 2^(b + 64): L + 1 limbs. S == the block's
// digits, and is not reduced further: its L + 1 limbs become the top rows of
// the next block down, whose weights go on upwards. So after each block,
// S == the segment's digits from that block up (mod n), and after the
// lowest, S == P_s (mod n). Montgomery's reduction by L + 1 rows then gives
// S 2^(-64 (L + 1)) mod n (below 2 n, since S < 2^65 n, and one subtraction
// of n), which a Montgomery product with 2^(64 (L + 1)) R mod n,
// R = 2^(64 L), turns into P_s mod n.
//
// The constants come from T = 2^(64 (L + 1)) mod n = 2^64 R (by doublings
// from 2^(b - 1) < n) and Montgomery's products: T squared j times is
// 2^(64 2^j) R, whose product with 1 is 2^(64 2^j) mod n, the weight just
// above the block; the weights below it follow one by one,
// w_(d - 1) = w_d 2^-32 mod n, each by half a row of Montgomery's reduction
// (q = -w n^-1 mod 2^32, (w + q n) / 2^32 < n for w < n).
#include "multiword_fold.hpp"

#include <algorithm>
#include <bit>
#include <cassert>
#include <memory>

#include "montgomery.hpp"
#include "multiword_fold_x86_avx2.hpp"
#include "simd.hpp"
#include "word_arithmetic.hpp"

namespace factor {
namespace {

using fold_detail::kBlockRows;
using fold_detail::kPieceBits32;
using fold_detail::Modulus;

constexpr std::size_t kPositions = 2 * kBlockRows;
constexpr std::uint64_t kPieceMask = (std::uint64_t{1} << kPieceBits32) - 1;
// A sum of kPositions products of a 32-bit digit and a piece cannot wrap.
static_assert(uint128{kPositions} * 0xFFFFFFFFu * kPieceMask <= UINT64_MAX);
// The weight above the block's positions is 2^(64 2^kSquarings) mod n.
static_assert(std::has_single_bit(kBlockRows));
constexpr int kSquarings = std::countr_zero(kBlockRows);
static_assert(64 << kSquarings == 32 * kPositions);
static_assert(kBlockRows > kFold32MaxLimbs + 1, "room for the rows of P beside S's");

constexpr std::size_t pieces_for(std::size_t bits) {
  return (bits + kPieceBits32 - 1) / kPieceBits32;
}
constexpr std::size_t kMaxPieces = pieces_for(64 * kFold32MaxLimbs);

using BlockSums = void (*)(const std::uint64_t*, std::size_t, const std::uint64_t*, std::size_t,
                           std::uint64_t*);

// The sums of lanes.
BlockSums sums_in([[maybe_unused]] FoldLanes lanes) {
  assert(lanes == FoldLanes::kPortable || lanes == FoldLanes::kAvx2);
  assert(runs_here(lanes));
#if FACTOR_X86_AVX2
  if (lanes == FoldLanes::kAvx2) return fold_detail::block_sums_avx2;
#endif
  return fold_detail::block_sums_portable;
}

using Segments = std::array<std::uint64_t, kPrimorialSegments>;

// The fold for an n of L limbs; reduced(sums) gives, for every segment s, a
// value below n congruent to P_s 2^(-64 (L + 1)).
template <std::size_t L>
class Fold {
 public:
  using Value = typename Modulus<L>::Value;
  static constexpr std::size_t kCarried = L + 1;  // rows of S in the next block
  static constexpr std::size_t kRows = kBlockRows - kCarried;

  explicit Fold(std::span<const std::uint64_t> n_limbs)
      : n_(n_limbs),
        count_(pieces_for(n_.bits())),
        pieces_(new std::uint64_t[kPositions * count_ + kGroupPieces]) {
    // Four chains of weights, from w_(kPositions (c + 1) / 4) down to
    // w_(kPositions c / 4), so that their multiplications overlap: the
    // tops are 2^(64 2^(kSquarings - 2) (c + 1)) mod n, from T squared and
    // multiplied in Montgomery's form, then out of the form.
    const Value t = n_.two_to_64_l_plus_64();
    Value quarter = t;
    for (int k = 0; k < kSquarings - 2; ++k) quarter = n_.multiply(quarter, quarter);
    const Value half = n_.multiply(quarter, quarter);
    const Value three = n_.multiply(half, quarter);
    const Value whole = n_.multiply(half, half);
    constexpr std::size_t kWeightChains32 = 4;
    constexpr std::size_t kChainLength = kPositions / kWeightChains32;
    static_assert(kSquarings >= 2 && kChainLength * kWeightChains32 == kPositions);
    std::array<Value, kWeightChains32> w = {n_.out_of_form(quarter), n_.out_of_form(half),
                                            n_.out_of_form(three), n_.out_of_form(whole)};
    // The weights themselves first, in place of their pieces; then the
    // pieces from the lowest position up (each position's last group may
    // spill into the next's, which is written after it).
    const std::unique_ptr<Value[]> weights(new Value[kPositions]);
    // (The steps of all chains before their stores: a store between two
    // steps keeps the chains in memory, ten times slower.)
    for (std::size_t d = kChainLength; d-- > 0;) {
      for (std::size_t c = 0; c < kWeightChains32; ++c) w[c] = n_.template down<32>(w[c]);
      for (std::size_t c = 0; c < kWeightChains32; ++c) weights[c * kChainLength + d] = w[c];
    }
    for (std::size_t d = 0; d < kPositions; ++d) cut(weights[d], pieces_.get() + d * count_);
    t_ = t;
  }

  const Modulus<L>& modulus() const { return n_; }

  std::array<Value, kPrimorialSegments> reduced(BlockSums block_sums) const {
    const std::uint64_t* const limbs = primorial_limbs().data();
    const std::size_t rows = primorial_rows();
    // The rows of S for the next block, kPrimorialSegments limbs a row.
    alignas(32) std::array<std::uint64_t, kCarried * kPrimorialSegments> carried;
    std::array<std::uint64_t, kMaxPieces * kPrimorialSegments> sums;
    std::array<std::uint64_t, kMaxPieces * kPrimorialSegments> carried_sums;
    // The top block holds what is left over, and nothing above it.
    std::size_t first = rows - (rows % kRows == 0 ? kRows : rows % kRows);
    block_sums(limbs + first * kPrimorialSegments, rows - first, pieces_.get(), count_,
               sums.data());
    for (;;) {
      make_rows(sums, carried);
      if (first == 0) break;
      first -= kRows;
      block_sums(limbs + first * kPrimorialSegments, kRows, pieces_.get(), count_, sums.data());
      block_sums(carried.data(), kCarried, pieces_.get() + 2 * kRows * count_, count_,
                 carried_sums.data());
      for (std::size_t i = 0; i < count_ * kPrimorialSegments; ++i) sums[i] += carried_sums[i];
    }
    std::array<Value, kPrimorialSegments> out;
    for (std::size_t s = 0; s < kPrimorialSegments; ++s) {
      std::array<std::uint64_t, 2 * L + 2> t{};
      for (std::size_t j = 0; j < kCarried; ++j) t[j] = carried[j * kPrimorialSegments + s];
      n_.reduce(t.data(), L + 1, out[s]);
    }
    return out;
  }

  // P_s mod n from reduced()'s value.
  Value exact(const Value& reduced) const {
    // 2^(64 (L + 1)) R = T^(L + 1) in Montgomery's form.
    Value power = t_;
    for (std::size_t k = 0; k < L; ++k) power = n_.multiply(power, t_);
    return n_.multiply(reduced, power);
  }

 private:
  // Eight pieces of 24 bits fill three limbs.
  static_assert(kPieceBits32 == 24);
  static constexpr std::size_t kGroupPieces = 8;
  static constexpr std::size_t kGroups = (L + 2) / 3;

  // Writes the pieces of w, 8 kGroups of them (0 above w's top), to out.
  static void cut(const Value& w, std::uint64_t* out) {
    std::array<std::uint64_t, 3 * kGroups> v{};
    std::copy(w.begin(), w.end(), v.begin());
    for (std::size_t g = 0; g < kGroups; ++g, out += kGroupPieces) {
      const std::uint64_t a = v[3 * g], b = v[3 * g + 1], c = v[3 * g + 2];
      out[0] = a & kPieceMask;
      out[1] = (a >> 24) & kPieceMask;
      out[2] = ((a >> 48) | (b << 16)) & kPieceMask;
      out[3] = (b >> 8) & kPieceMask;
      out[4] = (b >> 32) & kPieceMask;
      out[5] = ((b >> 56) | (c << 8)) & kPieceMask;
      out[6] = (c >> 16) & kPieceMask;
      out[7] = c >> 40;
    }
  }

  // carried's rows: S = sum_i A_i 2^(24 i) of each segment, in L + 1 limbs.
  // The limbs' shares of each term are summed in 128-bit columns (at most
  // 2 count terms below 2^64 each), then carried once.
  void make_rows(const std::array<std::uint64_t, kMaxPieces * kPrimorialSegments>& sums,
                 std::array<std::uint64_t, kCarried * kPrimorialSegments>& carried) const {
    for (std::size_t s = 0; s < kPrimorialSegments; ++s) {
      // acc + top 2^128: what is summed from bit 64 j up and not yet written.
      // A term a 2^shift, shift < 64, is below 2^128, and the three terms
      // that overlap at most below 2^129.
      uint128 acc = 0;
      std::uint64_t top = 0;
      std::size_t j = 0;
      for (std::size_t i = 0; i < count_; ++i) {
        const std::size_t bit = kPieceBits32 * i;
        if (bit >= 64 * (j + 1)) {
          carried[j * kPrimorialSegments + s] = static_cast<std::uint64_t>(acc);
          acc = (acc >> 64) | (uint128{top} << 64);
          top = 0;
          ++j;
        }
        const uint128 v = uint128{sums[i * kPrimorialSegments + s]} << (bit - 64 * j);
        acc += v;
        top += acc < v;
      }
      for (; j < kCarried; ++j) {
        carried[j * kPrimorialSegments + s] = static_cast<std::uint64_t>(acc);
        acc = (acc >> 64) | (uint128{top} << 64);
        top = 0;
      }
      assert(acc == 0);  // S < 2^(b + 64) <= 2^(64 (L + 1))
    }
  }

  Modulus<L> n_;
  std::size_t count_;                        // pieces of a weight
  std::unique_ptr<std::uint64_t[]> pieces_;  // pieces_[d * count_ + i]: piece i of w_d
  Value t_;                                  // T = 2^(64 (L + 1)) mod n
};

// The remainders of every segment.
template <std::size_t L>
struct Remainders32 {
  static void run(std::span<const std::uint64_t> n, std::span<std::uint64_t> remainders,
                  BlockSums block_sums) {
    const Fold<L> fold(n);
    const auto reduced = fold.reduced(block_sums);
    for (std::size_t s = 0; s < kPrimorialSegments; ++s) {
      const auto r = fold.exact(reduced[s]);
      std::copy(r.begin(), r.end(), remainders.begin() + static_cast<std::ptrdiff_t>(s * L));
    }
  }
};

// P times a unit: the product of the segments' reduced values.
template <std::size_t L>
struct Residue32 {
  static std::vector<std::uint64_t> run(std::span<const std::uint64_t> n, BlockSums block_sums) {
    const Fold<L> fold(n);
    const auto reduced = fold.reduced(block_sums);
    auto product = reduced[0];
    for (std::size_t s = 1; s < kPrimorialSegments; ++s)
      product = fold.modulus().multiply(product, reduced[s]);
    return {product.begin(), product.end()};
  }
};

[[maybe_unused]] bool takes(std::span<const std::uint64_t> n) {
  return fold_detail::takes<kFold32MinLimbs, kFold32MaxLimbs>(n);
}

}  // namespace

void fold_detail::block_sums_portable(const std::uint64_t* block, std::size_t rows,
                                      const std::uint64_t* pieces, std::size_t count,
                                      std::uint64_t* sums) {
  for (std::size_t i = 0; i < count * kPrimorialSegments; ++i) sums[i] = 0;
  for (std::size_t j = 0; j < rows; ++j, block += kPrimorialSegments) {
    for (std::size_t half = 0; half < 2; ++half) {
      const std::uint64_t* piece = pieces + (2 * j + half) * count;
      for (std::size_t s = 0; s < kPrimorialSegments; ++s) {
        const std::uint64_t digit = (block[s] >> (32 * half)) & 0xFFFFFFFFu;
        for (std::size_t i = 0; i < count; ++i)
          sums[i * kPrimorialSegments + s] += digit * piece[i];
      }
    }
  }
}

void primorial_remainders_by_fold32(std::span<const std::uint64_t> n,
                                    std::span<std::uint64_t> remainders, FoldLanes lanes) {
  assert(takes(n) && remainders.size() == kPrimorialSegments * n.size());
  fold_detail::by_size<Remainders32, kFold32MinLimbs, kFold32MaxLimbs>(n.size())(n, remainders,
                                                                                 sums_in(lanes));
}

std::vector<std::uint64_t> primorial_residue_by_fold32(std::span<const std::uint64_t> n,
                                                       FoldLanes lanes) {
  assert(takes(n));
  return fold_detail::by_size<Residue32, kFold32MinLimbs, kFold32MaxLimbs>(n.size())(
      n, sums_in(lanes));
}

}  // namespace factor
