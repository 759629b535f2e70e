// Miller-Rabin over Montgomery residues modulo an odd 64-bit n: base 2 first,
// by squarings and doublings, then the other six bases with their powers
// side by side.
#include "word_primality.hpp"

#include <array>
#include <bit>
#include <cassert>
#include <cstddef>

#include "word_arithmetic.hpp"

namespace factor {
namespace {

// Arithmetic modulo an odd n in Montgomery form, R = 2^64.
class Montgomery {
 public:
  explicit Montgomery(std::uint64_t n) : n_(n), n_inverse_(inverse_mod_2_64(n)) {
    one_ = static_cast<std::uint64_t>((uint128{1} << 64) % n);
    r_squared_ = static_cast<std::uint64_t>(uint128{one_} * one_ % n);
  }

  std::uint64_t to_form(std::uint64_t a) const { return multiply(a % n_, r_squared_); }
  std::uint64_t one() const { return one_; }
  std::uint64_t minus_one() const { return n_ - one_; }

  // a * b / R mod n for a, b < n.
  std::uint64_t multiply(std::uint64_t a, std::uint64_t b) const {
    return montgomery_multiply(a, b, n_, n_inverse_);
  }

  // 2^e for e >= 1, left to right: a doubling (an addition) in place of each
  // multiplication by the base.
  std::uint64_t power_of_two(std::uint64_t exponent) const {
    assert(exponent != 0);
    std::uint64_t x = to_form(2);  // the top bit of e done
    for (int bit = static_cast<int>(std::bit_width(exponent)) - 2; bit >= 0; --bit) {
      x = multiply(x, x);
      if ((exponent >> bit) & 1) x = x >= n_ - x ? x - (n_ - x) : x + x;  // 2x mod n, no wrap
    }
    return x;
  }

  // a^e for every a of bases, left to right over the bits of e >= 1. The
  // chains share the exponent's bits and are independent, so their
  // multiplications overlap where one chain alone waits on each product.
  template <std::size_t K>
  std::array<std::uint64_t, K> powers(const std::array<std::uint64_t, K>& bases,
                                      std::uint64_t exponent) const {
    assert(exponent != 0);
    std::array<std::uint64_t, K> x = bases;  // the top bit of e done
    for (int bit = static_cast<int>(std::bit_width(exponent)) - 2; bit >= 0; --bit) {
      for (std::size_t k = 0; k < K; ++k) x[k] = multiply(x[k], x[k]);
      if ((exponent >> bit) & 1) {
        for (std::size_t k = 0; k < K; ++k) x[k] = multiply(x[k], bases[k]);
      }
    }
    return x;
  }

 private:
  std::uint64_t n_;
  std::uint64_t n_inverse_;  // n^-1 mod 2^64
  std::uint64_t one_;        // R mod n
  std::uint64_t r_squared_;  // R^2 mod n
};

// Whether n passes the strong test for a base whose power a^d (Montgomery
// form) is x, with n - 1 = d 2^shift and d odd: x is 1 or -1, or one of its
// next shift - 1 squarings is -1.
bool strong_probable_prime(const Montgomery& mont, std::uint64_t x, int shift) {
  if (x == mont.one() || x == mont.minus_one()) return true;
  for (int squarings = 1; squarings < shift; ++squarings) {
    x = mont.multiply(x, x);
    if (x == mont.minus_one()) return true;
  }
  return false;
}

}  // namespace

bool is_prime_word(std::uint64_t n) {
  assert(n >= kPrimalityTestFloor);
  if (n % 2 == 0) return false;
  const Montgomery mont(n);
  const int shift = std::countr_zero(n - 1);
  const std::uint64_t odd = (n - 1) >> shift;
  // Base 2 alone first: it rejects nearly every composite. Only a prime, or
  // a rare strong pseudoprime to base 2, goes on to the other six bases,
  // whose powers are computed side by side.
  if (!strong_probable_prime(mont, mont.power_of_two(odd), shift)) return false;
  constexpr std::array<std::uint64_t, 6> kOtherBases = {325,    9375,    28178,
                                                        450775, 9780504, 1795265022};
  std::array<std::uint64_t, 6> bases{};
  for (std::size_t k = 0; k < bases.size(); ++k) bases[k] = mont.to_form(kOtherBases[k]);
  for (const std::uint64_t x : mont.powers(bases, odd)) {
    if (!strong_probable_prime(mont, x, shift)) return false;
  }
  return true;
}

}  // namespace factor
