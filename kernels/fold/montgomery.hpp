// Montgomery's arithmetic modulo an odd number of a fixed count of limbs,
// or of a count set at run time, the setting of both folds
// (multiword_fold.hpp, multiword_fold52.hpp) and of the smoothness
// criterion (primorial_smoothness.hpp): Montgomery's reduction, its rows
// one limb at a time, product and powers, 2^(64 (L + 1)) mod n, and the
// division of a residue by a power of two below 2^64 (the 32-bit fold's
// step between weights; the 52-bit fold steps in its own digits).
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

#include "word_arithmetic.hpp"

namespace factor::fold_detail {

// The low word of a b + c + carry, the high word left in carry; at most
// (2^64 - 1)^2 + 2 (2^64 - 1) = 2^128 - 1, so it never wraps. Written in
// words, not as one 128-bit sum: compilers keep words in registers where
// they spill 128-bit temporaries (the criterion's rows, bench/long_bench's
// BM_CandidateByCriterion in a portable build).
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

// N limbs in a fixed array, or for N == 0 in a vector of a size set at run
// time.
template <std::size_t N>
using Limbs = std::conditional_t<N == 0, std::vector<std::uint64_t>, std::array<std::uint64_t, N>>;

// size limbs, all 0 (size == N where N is fixed).
template <std::size_t N>
Limbs<N> zero_limbs([[maybe_unused]] std::size_t size) {
  if constexpr (N == 0) {
    return Limbs<N>(size, 0);
  } else {
    return Limbs<N>{};
  }
}

// Arithmetic modulo an odd n of L limbs (the top one not zero), R = 2^(64 L);
// every value below n in L limbs, least significant first. L == 0 takes the
// count of limbs from n at run time, in vectors, for the sizes too many to
// compile one by one.
template <std::size_t L>
class Modulus {
 public:
  using Value = Limbs<L>;
  // The room of a value times one more limb, and of a product.
  static constexpr std::size_t kWide = L == 0 ? 0 : 2 * L + 2;

  explicit Modulus(std::span<const std::uint64_t> n)
      : n_(zero_limbs<L>(n.size())), minus_inverse_(0 - inverse_mod_2_64(n[0])) {
    for (std::size_t j = 0; j < size(); ++j) n_[j] = n[j];
    bits_ = 64 * size() - static_cast<std::size_t>(std::countl_zero(n_[size() - 1]));
  }

  std::size_t size() const {
    if constexpr (L == 0) {
      return n_.size();
    } else {
      return L;
    }
  }
  std::size_t bits() const { return bits_; }
  Value zero() const { return zero_limbs<L>(size()); }
  Limbs<kWide> wide() const { return zero_limbs<kWide>(2 * size() + 2); }

  // t 2^(-64 rows) mod n in out, for t < 2^(64 rows) n held in
  // t[0, rows + L] (t is overwritten). Each row adds q n 2^(64 i), q making
  // limb i vanish; the carry out of a row waits in high for the next row,
  // which adds it at the limb it belongs to. The value left in
  // t[rows, rows + L] is below (t + 2^(64 rows) n) / 2^(64 rows) < 2 n.
  void reduce(std::uint64_t* t, std::size_t rows, Value& out) const {
    const std::size_t l = size();
    std::uint64_t high = 0;
    for (std::size_t i = 0; i < rows; ++i) {
      const std::uint64_t q = t[i] * minus_inverse_;
      std::uint64_t carry = 0;
      for (std::size_t j = 0; j < l; ++j) t[i + j] = multiply_add(q, n_[j], t[i + j], carry);
      const uint128 top = uint128{t[i + l]} + carry + high;
      t[i + l] = static_cast<std::uint64_t>(top);
      high = static_cast<std::uint64_t>(top >> 64);
    }
    t[rows + l] += high;  // the value is below 2 n < 2^(64 L + 1)
    subtract_once(&t[rows], t[rows + l], out);
  }

  // One row of Montgomery's reduction with a limb x added:
  // w <- (w + x + q n) / 2^64, q making the lowest limb vanish. For w <= n
  // the result is <= n again: (n + 2^64 - 1 + (2^64 - 1) n) / 2^64 < n + 1.
  // So over the limbs of X from the lowest, with w = 0 at first, w stays
  // <= n and ends congruent to X 2^(-64 rows); not reduced further (n
  // stands for 0), which multiply() below takes as it is.
  [[gnu::always_inline]] void add_row(Value& w, std::uint64_t x) const {
    const std::size_t l = size();
    const std::uint64_t low = w[0] + x;
    const std::uint64_t overflow = low < x;
    const std::uint64_t q = low * minus_inverse_;
    // q n_0 + low ends in a zero word; its high word is at most 2^64 - 2
    // when low overflowed (then low <= 2^64 - 2), so adding the overflow
    // cannot wrap.
    std::uint64_t carry = 0;
    multiply_add(q, n_[0], low, carry);  // the low word is zero
    carry += overflow;
    for (std::size_t j = 1; j < l; ++j) w[j - 1] = multiply_add(q, n_[j], w[j], carry);
    w[l - 1] = carry;  // the sum is below 2^(64 (L + 1)) since w' <= n
  }

  // a b 2^(-64 L) mod n, for a, b <= n (a b <= n^2 < R n).
  Value multiply(const Value& a, const Value& b) const {
    const std::size_t l = size();
    Limbs<kWide> t = wide();
    for (std::size_t i = 0; i < l; ++i) {
      std::uint64_t carry = 0;
      for (std::size_t j = 0; j < l; ++j) t[i + j] = multiply_add(a[i], b[j], t[i + j], carry);
      t[i + l] = carry;
    }
    Value out = zero();
    reduce(t.data(), l, out);
    return out;
  }

  // a 2^(-64 L) mod n, for a <= n: what multiply(a, 1) gives (the same
  // reduction of the same t, a in its low limbs), without its products.
  Value out_of_form(const Value& a) const {
    Limbs<kWide> t = wide();
    std::copy_n(a.begin(), size(), t.begin());
    Value out = zero();
    reduce(t.data(), size(), out);
    return out;
  }

  // x^e in Montgomery's form (x R^(1 - e) mod n), for x <= n and e >= 1, by
  // squarings from the top bit of e.
  Value power(const Value& x, std::size_t e) const {
    Value y = x;
    for (int bit = static_cast<int>(std::bit_width(e)) - 2; bit >= 0; --bit) {
      y = multiply(y, y);
      if ((e >> bit) & 1) y = multiply(y, x);
    }
    return y;
  }

  // w 2^-Bits mod n, for w < n: half a row of Montgomery's reduction.
  // q = -w n^-1 mod 2^Bits makes the low Bits bits of w + q n vanish, and
  // (w + q n) / 2^Bits <= ((n - 1) + (2^Bits - 1) n) / 2^Bits < n. Each
  // limb of the quotient is made as soon as the limb above it is, so that
  // nothing is stored to be read back.
  template <int Bits>
  Value down(const Value& w) const {
    static_assert(Bits > 0 && Bits < 64);
    const std::size_t l = size();
    const std::uint64_t q = (w[0] * minus_inverse_) & ((std::uint64_t{1} << Bits) - 1);
    std::uint64_t carry = 0;
    std::uint64_t below = multiply_add(q, n_[0], w[0], carry);  // its low Bits bits are 0
    Value out = zero();
    for (std::size_t j = 1; j < l; ++j) {
      const std::uint64_t limb = multiply_add(q, n_[j], w[j], carry);
      out[j - 1] = (below >> Bits) | (limb << (64 - Bits));
      below = limb;
    }
    out[l - 1] = (below >> Bits) | (carry << (64 - Bits));
    return out;
  }

  // 2^(64 (L + 1)) mod n: doublings from 2^(b - 1), which is below n.
  Value two_to_64_l_plus_64() const {
    const std::size_t l = size();
    Value x = zero();
    x[(bits_ - 1) / 64] = std::uint64_t{1} << ((bits_ - 1) % 64);
    for (std::size_t e = bits_ - 1; e < 64 * (l + 1); ++e) {
      const std::uint64_t top = x[l - 1] >> 63;
      for (std::size_t j = l; j-- > 1;) x[j] = (x[j] << 1) | (x[j - 1] >> 63);
      x[0] <<= 1;
      subtract_once(x.data(), top, x);
    }
    return x;
  }

 private:
  // out = v - n if v >= n, else v, for v = v[0, L) + top 2^(64 L) < 2 n.
  void subtract_once(const std::uint64_t* v, std::uint64_t top, Value& out) const {
    const std::size_t l = size();
    Value d = zero();
    std::uint64_t borrow = 0;
    for (std::size_t j = 0; j < l; ++j) {
      const uint128 diff = uint128{v[j]} - n_[j] - borrow;
      d[j] = static_cast<std::uint64_t>(diff);
      borrow = static_cast<std::uint64_t>(diff >> 64) & 1;
    }
    const bool keep = top < borrow;  // v < n
    for (std::size_t j = 0; j < l; ++j) out[j] = keep ? v[j] : d[j];
  }

  Value n_;
  std::uint64_t minus_inverse_;  // -n^-1 mod 2^64
  std::size_t bits_;
};

}  // namespace factor::fold_detail
