// The smoothness criterion over fixed-size Montgomery arithmetic.
#include "primorial_smoothness.hpp"

#include <array>
#include <bit>
#include <cassert>
#include <vector>

#include "multiword_fold.hpp"
#include "primorial.hpp"
#include "simd.hpp"
#include "word_arithmetic.hpp"

namespace factor {
namespace {

template <std::size_t L>
using Limbs = std::array<std::uint64_t, L>;

// The low word of a b + c + carry, the high word left in carry. At most
// (2^64 - 1)^2 + 2 (2^64 - 1) = 2^128 - 1: it never wraps. (In words, not
// as one 128-bit sum: compilers keep words in registers where they spill
// 128-bit temporaries.)
[[gnu::always_inline]] inline std::uint64_t multiply_add(std::uint64_t a, std::uint64_t b,
                                                         std::uint64_t c, std::uint64_t& carry) {
  const uint128 product = uint128{a} * b;
  std::uint64_t low = static_cast<std::uint64_t>(product);
  std::uint64_t high = static_cast<std::uint64_t>(product >> 64);
  low += c;
  high += low < c;
  low += carry;
  high += low < carry;
  carry = high;
  return low;
}

// Arithmetic modulo an odd n of L limbs with R = 2^(64 L).
template <std::size_t L>
class FixedModulus {
 public:
  explicit FixedModulus(std::span<const std::uint64_t> n)
      : minus_inverse_(0 - inverse_mod_2_64(n[0])) {
    for (std::size_t j = 0; j < L; ++j) n_[j] = n[j];
  }

  // One row of Montgomery's reduction: w <- (w + x + q n) / 2^64 with q
  // chosen to clear the lowest limb. For w <= n the result is again <= n:
  // (n + 2^64 - 1 + (2^64 - 1) n) / 2^64 < n + 1. So over the limbs of X
  // from the lowest, with w = 0 at first, w stays <= n and ends congruent
  // to X 2^(-64 rows).
  [[gnu::always_inline]] void row(Limbs<L>& w, std::uint64_t x) const {
    const std::uint64_t low = w[0] + x;
    const std::uint64_t overflow = low < x;
    const std::uint64_t q = low * minus_inverse_;
    // q n_0 + low ends in a zero word; its high word is at most 2^64 - 2
    // when low overflowed (then low <= 2^64 - 2), so adding the overflow
    // cannot wrap.
    std::uint64_t carry = 0;
    multiply_add(q, n_[0], low, carry);  // the low word is zero
    carry += overflow;
    for (std::size_t j = 1; j < L; ++j) w[j - 1] = multiply_add(q, n_[j], w[j], carry);
    w[L - 1] = carry;  // the sum is below 2^(64 (L + 1)) since w' <= n
  }

  // A value <= n congruent to a b 2^(-128 L), for a, b <= n: the
  // schoolbook product, then a row for each of its 2 L limbs.
  Limbs<L> multiply(const Limbs<L>& a, const Limbs<L>& b) const {
    std::array<std::uint64_t, 2 * L> t{};
    for (std::size_t i = 0; i < L; ++i) {
      std::uint64_t carry = 0;
      for (std::size_t j = 0; j < L; ++j) t[i + j] = multiply_add(a[i], b[j], t[i + j], carry);
      t[i + L] = carry;
    }
    Limbs<L> w{};
    for (const std::uint64_t x : t) row(w, x);
    return w;
  }

  // A value <= n congruent to w^(2^k) times a unit, for w <= n and
  // 2^k >= 64 L, which bounds every odd exponent in n (see the header).
  Limbs<L> power(Limbs<L> w) const {
    constexpr int kSquarings = std::bit_width(64 * L - 1);
    for (int k = 0; k < kSquarings; ++k) w = multiply(w, w);
    return w;
  }

  // Whether w <= n is congruent to zero.
  bool is_multiple(const Limbs<L>& w) const { return w == Limbs<L>{} || w == n_; }

 private:
  Limbs<L> n_;
  std::uint64_t minus_inverse_;  // -n^-1 mod 2^64
};

// Segments reduced side by side: their rows are independent, so the
// latency of each row's chain of multiplications overlaps with the others'.
// Four for the shortest numbers, whose rows are short; two above, where
// four rows' limbs no longer fit the registers (measured in bench/long_bench).
constexpr std::size_t side_by_side(std::size_t limbs) { return limbs <= 3 ? 4 : 2; }

template <std::size_t L>
bool fixed_is_smooth(std::span<const std::uint64_t> n_limbs) {
  constexpr std::size_t kSideBySide = side_by_side(L);
  static_assert(kPrimorialSegments % kSideBySide == 0);
  const FixedModulus<L> n(n_limbs);
  // product == P times a unit, and at most n.
  Limbs<L> product{};
  if (x86_avx2_available()) {
    const std::vector<std::uint64_t> c = primorial_residue_by_fold(n_limbs);
    std::copy(c.begin(), c.end(), product.begin());
    return n.is_multiple(n.power(product));
  }
  const std::span<const std::uint64_t> table = primorial_limbs();
  const std::size_t rows = primorial_rows();
  // The segments' remainders multiplied together, each congruent to its
  // product times 2^(-64 rows).
  for (std::size_t first = 0; first < kPrimorialSegments; first += kSideBySide) {
    std::array<Limbs<L>, kSideBySide> w{};
    const std::uint64_t* limb = table.data() + first;
    for (std::size_t i = 0; i < rows; ++i, limb += kPrimorialSegments) {
      for (std::size_t s = 0; s < kSideBySide; ++s) n.row(w[s], limb[s]);
    }
    for (std::size_t s = 0; s < kSideBySide; ++s)
      product = first == 0 && s == 0 ? w[0] : n.multiply(product, w[s]);
  }
  return n.is_multiple(n.power(product));
}

}  // namespace

bool odd_is_smooth(std::span<const std::uint64_t> n) {
  assert(n.size() >= kCriterionMinLimbs && n.size() <= kCriterionMaxLimbs);
  assert(n[0] % 2 == 1 && n.back() != 0);
  static_assert(kCriterionMinLimbs == 2 && kCriterionMaxLimbs == 6);
  switch (n.size()) {
    case 2:
      return fixed_is_smooth<2>(n);
    case 3:
      return fixed_is_smooth<3>(n);
    case 4:
      return fixed_is_smooth<4>(n);
    case 5:
      return fixed_is_smooth<5>(n);
    default:
      return fixed_is_smooth<6>(n);
  }
}

}  // namespace factor
