// The smoothness criterion over Montgomery's arithmetic of a fixed size.
#include "primorial_smoothness.hpp"

#include <array>
#include <bit>
#include <cassert>
#include <vector>

#include "fold_common.hpp"
#include "fold_dispatch.hpp"
#include "montgomery.hpp"
#include "multiword_fold.hpp"
#include "primorial.hpp"
#include "word_arithmetic.hpp"

namespace factor {
namespace {

using fold_detail::Modulus;

// A value below n congruent to w^(2^k) times a unit, for w <= n and
// 2^k >= 64 L, which bounds every odd exponent in n (see the header).
template <std::size_t L>
typename Modulus<L>::Value raised(const Modulus<L>& n, const typename Modulus<L>::Value& w) {
  constexpr int kSquarings = std::bit_width(64 * L - 1);
  return n.power(w, std::size_t{1} << kSquarings);
}

template <std::size_t L>
bool is_zero(const std::array<std::uint64_t, L>& w) {
  return w == std::array<std::uint64_t, L>{};
}

// Segments reduced side by side: their rows are independent, so the
// latency of each row's chain of multiplications overlaps with the others'.
// Four for the shortest numbers, whose rows are short; two above, where
// four rows' limbs no longer fit the registers (measured in bench/long_bench).
constexpr std::size_t side_by_side(std::size_t limbs) { return limbs <= 3 ? 4 : 2; }

template <std::size_t L>
struct Smooth {
  static bool run(std::span<const std::uint64_t> n_limbs, bool by_fold);
};

template <std::size_t L>
bool Smooth<L>::run(std::span<const std::uint64_t> n_limbs, bool by_fold) {
  constexpr std::size_t kSideBySide = side_by_side(L);
  static_assert(kPrimorialSegments % kSideBySide == 0);
  using Value = typename Modulus<L>::Value;
  const Modulus<L> n(n_limbs);
  // product == P times a unit, and at most n.
  Value product{};
  if (by_fold) {
    const std::vector<std::uint64_t> c = primorial_residue_by_fold(n_limbs);
    std::copy(c.begin(), c.end(), product.begin());
    return is_zero(raised(n, product));
  }
  const std::span<const std::uint64_t> table = primorial_limbs();
  const std::size_t rows = primorial_rows();
  // The segments' remainders multiplied together, each congruent to its
  // product times 2^(-64 rows).
  for (std::size_t first = 0; first < kPrimorialSegments; first += kSideBySide) {
    std::array<Value, kSideBySide> w{};
    const std::uint64_t* limb = table.data() + first;
    for (std::size_t i = 0; i < rows; ++i, limb += kPrimorialSegments) {
      for (std::size_t s = 0; s < kSideBySide; ++s) n.add_row(w[s], limb[s]);
    }
    for (std::size_t s = 0; s < kSideBySide; ++s)
      product = first == 0 && s == 0 ? w[0] : n.multiply(product, w[s]);
  }
  return is_zero(raised(n, product));
}

bool is_smooth_by(std::span<const std::uint64_t> n, bool by_fold) {
  assert((fold_detail::takes<kCriterionMinLimbs, kCriterionMaxLimbs>(n)));
  return fold_detail::by_size<Smooth, kCriterionMinLimbs, kCriterionMaxLimbs>(n.size())(n, by_fold);
}

}  // namespace

bool odd_is_smooth(std::span<const std::uint64_t> n) {
  static_assert(kCriterionMaxLimbs <= kFold32MaxLimbs, "every fold takes the criterion's sizes");
  return is_smooth_by(n, n.size() <= fold_choice().max_limbs);
}

bool odd_is_smooth_by_rows(std::span<const std::uint64_t> n) { return is_smooth_by(n, false); }

}  // namespace factor
