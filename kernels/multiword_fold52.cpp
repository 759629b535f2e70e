// The fold of the primorial's segments in 52-bit digits modulo a number n
// of L limbs, b bits, and its portable block.
//
// Why it is exact. Let k = ceil(b / 52), the pieces of a weight, and
// C = ceil((b + 61) / 52). A block of at most kPositions <= 2^9 positions of
// digits y_d < 2^52 has the value S = sum_d y_d w_d with w_d = 2^(52 d) mod
// n < 2^(52 k), cut into pieces p_i(w_d) of 52 bits. With each product
// y_d p_i(w_d) = lo + 2^52 hi (lo, hi < 2^52),
//   S = sum_i (A_i + 2^52 B_i) 2^(52 i),  A_i = sum_d lo,  B_i = sum_d hi,
// and A_i, B_i < 2^9 2^52 = 2^61. The digits of S follow from the lowest:
// t_j = A_j + B_(j - 1) + carry < 2^62 + 2^11, digit t_j mod 2^52, carry
// t_j / 2^52, never wrapping. S < 2^61 n < 2^(b + 61) fills C digits, which
// become the top positions of the next block down; its other kPositions - C
// positions are P's digits below. So after each block S == the segment's
// digits from that block up (mod n), and after the lowest, S == P_s
// (mod n), with S < 2^(b + 61) < 2^(64 (L + 1)) and so below 2^(64 (L + 1))
// n: Montgomery's reduction by L + 1 rows gives S 2^(-64 (L + 1)) mod n, as
// in the fold in 32-bit digits (multiword_fold.cpp), and the same product
// with 2^(64 (L + 1)) R mod n gives P_s mod n.
//
// The weights: the tops of four chains, 2^(52 128 c) mod n for c = 1 to 4,
// are 2^(64 104 c) mod n, from T = 2^(64 (L + 1)) mod n (2^64 in
// Montgomery's form) raised to 104 c and multiplied by 1; each chain then
// goes down one position at a time, w_(d - 1) = w_d 2^-52 mod n, in 52-bit
// digits, which are the weight's pieces as they stand.
#include "multiword_fold52.hpp"

#include <algorithm>
#include <cassert>
#include <memory>
#include <utility>

#include "montgomery.hpp"
#include "multiword_fold52_x86_avx512.hpp"
#include "primorial.hpp"
#include "simd.hpp"
#include "word_arithmetic.hpp"

namespace factor {
namespace {

using fold52_detail::kDigitBits;
using fold52_detail::kDigitMask;
using fold52_detail::kPositions;
using fold_detail::Modulus;

constexpr std::size_t kSegments = kPrimorialSegments;
// The sums' bound above: kPositions terms below 2^52 each stay below 2^61,
// and a digit's column of two of them and a carry below 2^64.
static_assert(kPositions <= (std::size_t{1} << 9));
constexpr std::size_t digits_for(std::size_t bits) { return (bits + kDigitBits - 1) / kDigitBits; }
// The digits of S, C = ceil((b + 61) / 52).
constexpr std::size_t carried_for(std::size_t bits) { return digits_for(bits + 61); }
static_assert(carried_for(64 * kFold52MaxLimbs) < kPositions / 2, "most positions hold P's digits");

// The segments' products in 52-bit digits, made once from their limbs.
class Digits52 {
 public:
  Digits52() {
    const auto limbs = primorial_limbs();
    const std::size_t limb_rows = primorial_rows();
    rows_ = digits_for(64 * limb_rows);
    storage_.assign(rows_ * kSegments + 8, 0);
    // 64-byte aligned: the vector loads of a row then never cross a line.
    const auto address = reinterpret_cast<std::uintptr_t>(storage_.data());
    digits_ = storage_.data() + ((64 - address % 64) % 64) / 8;
    for (std::size_t s = 0; s < kSegments; ++s) {
      for (std::size_t j = 0; j < rows_; ++j) {
        const std::size_t bit = kDigitBits * j;
        const std::size_t limb = bit / 64;
        const unsigned shift = bit % 64;
        std::uint64_t digit = limbs[limb * kSegments + s] >> shift;
        if (shift > 64 - kDigitBits && limb + 1 < limb_rows)
          digit |= limbs[(limb + 1) * kSegments + s] << (64 - shift);
        digits_[j * kSegments + s] = digit & kDigitMask;
      }
    }
  }
  const std::uint64_t* digits() const { return digits_; }
  std::size_t rows() const { return rows_; }

 private:
  std::vector<std::uint64_t> storage_;
  std::uint64_t* digits_;
  std::size_t rows_;
};

const Digits52& digits52() {
  static const Digits52 digits;
  return digits;
}

using fold52_detail::Weights;
using Block = void (*)(const std::uint64_t*, std::size_t, const std::uint64_t*, std::size_t,
                       Weights, std::uint64_t*, std::size_t);

// The IFMA block where the processor has it, else the portable one.
Block fastest_block() {
#if FACTOR_X86_AVX2
  if (x86_avx512ifma_available()) return fold52_detail::block_avx512ifma;
#endif
  return fold52_detail::block_portable;
}

// n in K digits of 52 bits and the step of a weight down one position.
template <std::size_t K>
class Radix52 {
 public:
  using Digits = std::array<std::uint64_t, K>;

  explicit Radix52(std::span<const std::uint64_t> n)
      : n_(from_limbs(n)), minus_inverse_((0 - inverse_mod_2_64(n[0])) & kDigitMask) {}

  // The digits of a number of n.size() <= 64 K / 52 limbs.
  static Digits from_limbs(std::span<const std::uint64_t> v) {
    Digits d{};
    for (std::size_t j = 0; j < K; ++j) {
      const std::size_t bit = kDigitBits * j;
      const std::size_t limb = bit / 64;
      const unsigned shift = bit % 64;
      if (limb >= v.size()) break;
      std::uint64_t digit = v[limb] >> shift;
      if (shift > 64 - kDigitBits && limb + 1 < v.size()) digit |= v[limb + 1] << (64 - shift);
      d[j] = digit & kDigitMask;
    }
    return d;
  }

  // The digits of w 2^-52 mod n to out, for the digits of w < n at w: q =
  // -w n^-1 mod 2^52 makes the low digit of w + q n vanish, and
  // (w + q n) / 2^52 < n (as Modulus::down). Every digit goes through
  // memory one at a time: a wider copy of digits just stored would wait
  // for their stores.
  void down(const std::uint64_t* w, std::uint64_t* out) const {
    const std::uint64_t q = (w[0] * minus_inverse_) & kDigitMask;
    uint128 t = uint128{q} * n_[0] + w[0];  // its low 52 bits are 0
    for (std::size_t j = 1; j < K; ++j) {
      t = (t >> kDigitBits) + uint128{q} * n_[j] + w[j];
      out[j - 1] = static_cast<std::uint64_t>(t) & kDigitMask;
    }
    out[K - 1] = static_cast<std::uint64_t>(t >> kDigitBits);
  }

 private:
  Digits n_;
  std::uint64_t minus_inverse_;  // -n^-1 mod 2^52
};

// The fold for an n of L limbs; reduced(block) gives, for every segment s, a
// value below n congruent to P_s 2^(-64 (L + 1)).
template <std::size_t L>
class Fold52 {
 public:
  using Value = typename Modulus<L>::Value;
  static constexpr std::size_t kDigits = digits_for(64 * L);        // of a weight, at most
  static constexpr std::size_t kMostCarried = carried_for(64 * L);  // of S, at most

  explicit Fold52(std::span<const std::uint64_t> n_limbs)
      : n_(n_limbs),
        count_(digits_for(n_.bits())),
        carried_(carried_for(n_.bits())),
        t_(n_.two_to_64_l_plus_64()),
        pieces_(new std::uint64_t[kPositions * kDigits]) {
    make_pieces(Radix52<kDigits>(n_limbs));
  }

  const Modulus<L>& modulus() const { return n_; }

  std::array<Value, kSegments> reduced(Block block) const {
    const Digits52& table = digits52();
    const std::uint64_t* const digits = table.digits();
    const std::size_t rows = table.rows();
    const std::size_t block_rows = kPositions - carried_;  // of P's digits below S's
    alignas(64) std::array<std::uint64_t, kMostCarried * kSegments> carried;
    // The top block holds what is left over, and nothing above it.
    std::size_t first = rows - (rows % block_rows == 0 ? block_rows : rows % block_rows);
    const Weights weights{pieces_.get(), count_, kDigits};
    block(digits + first * kSegments, rows - first, nullptr, 0, weights, carried.data(), carried_);
    while (first != 0) {
      first -= block_rows;
      block(digits + first * kSegments, block_rows, carried.data(), carried_, weights,
            carried.data(), carried_);
    }
    std::array<Value, kSegments> out;
    for (std::size_t s = 0; s < kSegments; ++s) {
      // S's digits in L + 1 limbs (S < 2^(64 (L + 1))), then reduced.
      std::array<std::uint64_t, 2 * L + 2> t{};
      for (std::size_t j = 0; j < carried_; ++j) {
        const std::uint64_t digit = carried[j * kSegments + s];
        const std::size_t bit = kDigitBits * j;
        const std::size_t limb = bit / 64;
        const unsigned shift = bit % 64;
        t[limb] |= digit << shift;
        if (shift > 64 - kDigitBits) t[limb + 1] |= digit >> (64 - shift);
      }
      assert(t[L + 1] == 0);
      n_.template reduce<L + 1>(t, out[s]);
    }
    return out;
  }

  // P_s mod n from reduced()'s value.
  Value exact(const Value& reduced) const {
    // 2^(64 (L + 1)) R mod n = T^(L + 1) in Montgomery's form.
    return n_.multiply(reduced, n_.power(t_, L + 1));
  }

 private:
  // pieces_[d * kDigits + i]: digit i of w_d = 2^(52 d) mod n (zero from
  // count_ on).
  void make_pieces(const Radix52<kDigits>& radix) {
    constexpr std::size_t kChains = 4;
    constexpr std::size_t kChain = kPositions / kChains;
    static_assert(kChain * kDigitBits % 64 == 0, "the chains' tops are powers of 2^64");
    constexpr std::size_t kTopLimbs = kChain * kDigitBits / 64;
    Value one{};
    one[0] = 1;
    const Value first = n_.power(t_, kTopLimbs);  // 2^(64 kTopLimbs) in Montgomery's form
    Value top = first;
    std::array<typename Radix52<kDigits>::Digits, kChains> tops;
    for (std::size_t c = 0; c < kChains; ++c) {
      if (c != 0) top = n_.multiply(top, first);
      tops[c] = Radix52<kDigits>::from_limbs(n_.multiply(top, one));
    }
    // Each chain from its top down, the chains' steps side by side.
    std::uint64_t* const pieces = pieces_.get();
    for (std::size_t c = 0; c < kChains; ++c)
      radix.down(tops[c].data(), pieces + ((c + 1) * kChain - 1) * kDigits);
    for (std::size_t d = kChain - 1; d-- > 0;) {
      for (std::size_t c = 0; c < kChains; ++c) {
        std::uint64_t* const at = pieces + (c * kChain + d) * kDigits;
        radix.down(at + kDigits, at);
      }
    }
  }

  Modulus<L> n_;
  std::size_t count_;    // pieces of a weight, k
  std::size_t carried_;  // digits of S, C
  Value t_;              // T = 2^(64 (L + 1)) mod n
  std::unique_ptr<std::uint64_t[]> pieces_;
};

template <std::size_t L>
void fold(std::span<const std::uint64_t> n, std::span<std::uint64_t> residues, Block block) {
  const Fold52<L> fold(n);
  const auto reduced = fold.reduced(block);
  for (std::size_t s = 0; s < kSegments; ++s) {
    const auto r = fold.exact(reduced[s]);
    std::copy(r.begin(), r.end(), residues.begin() + static_cast<std::ptrdiff_t>(s * L));
  }
}

template <std::size_t L>
std::vector<std::uint64_t> remainder(std::span<const std::uint64_t> n) {
  const Fold52<L> fold(n);
  const auto reduced = fold.reduced(fastest_block());
  auto product = reduced[0];
  for (std::size_t s = 1; s < kSegments; ++s)
    product = fold.modulus().multiply(product, reduced[s]);
  return {product.begin(), product.end()};
}

// The instances for every size, indexed by the size less kFold52MinLimbs.
template <std::size_t... I>
constexpr auto fold_table(std::index_sequence<I...>) {
  return std::array{&fold<kFold52MinLimbs + I>...};
}
template <std::size_t... I>
constexpr auto remainder_table(std::index_sequence<I...>) {
  return std::array{&remainder<kFold52MinLimbs + I>...};
}
constexpr std::size_t kSizes = kFold52MaxLimbs - kFold52MinLimbs + 1;
constexpr auto kFolds = fold_table(std::make_index_sequence<kSizes>());
constexpr auto kRemainders = remainder_table(std::make_index_sequence<kSizes>());

[[maybe_unused]] bool takes(std::span<const std::uint64_t> n) {
  return n.size() >= kFold52MinLimbs && n.size() <= kFold52MaxLimbs && n[0] % 2 == 1 &&
         n.back() != 0;
}

}  // namespace

const std::uint64_t* fold52_detail::primorial_digits52() { return digits52().digits(); }
std::size_t fold52_detail::primorial_digit52_rows() { return digits52().rows(); }

void fold52_detail::block_portable(const std::uint64_t* block, std::size_t rows,
                                   const std::uint64_t* carried, std::size_t carried_rows,
                                   Weights weights, std::uint64_t* out, std::size_t out_rows) {
  const std::size_t count = weights.count;
  assert(rows + carried_rows <= kPositions && count <= weights.stride);
  constexpr std::size_t kMostPieces = digits_for(64 * kFold52MaxLimbs);
  assert(count <= kMostPieces);
  std::array<std::uint64_t, kMostPieces * kSegments> low{}, high{};
  for (std::size_t d = 0; d < rows + carried_rows; ++d) {
    const std::uint64_t* const row =
        d < rows ? block + d * kSegments : carried + (d - rows) * kSegments;
    const std::uint64_t* const piece = weights.pieces + d * weights.stride;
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

void primorial_residues_by_fold52(std::span<const std::uint64_t> n,
                                  std::span<std::uint64_t> residues) {
  assert(takes(n) && residues.size() == kSegments * n.size());
  kFolds[n.size() - kFold52MinLimbs](n, residues, fastest_block());
}

void primorial_residues_by_portable_fold52(std::span<const std::uint64_t> n,
                                           std::span<std::uint64_t> residues) {
  assert(takes(n) && residues.size() == kSegments * n.size());
  kFolds[n.size() - kFold52MinLimbs](n, residues, fold52_detail::block_portable);
}

std::vector<std::uint64_t> primorial_residue_by_fold52(std::span<const std::uint64_t> n) {
  assert(takes(n));
  return kRemainders[n.size() - kFold52MinLimbs](n);
}

}  // namespace factor
