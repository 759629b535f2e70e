// Miller-Rabin over Montgomery residues modulo an odd 64-bit n.
#include "word_primality.hpp"

#include <cassert>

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

  std::uint64_t power(std::uint64_t base, std::uint64_t exponent) const {
    std::uint64_t result = one_;
    while (exponent != 0) {
      if (exponent & 1) result = multiply(result, base);
      base = multiply(base, base);
      exponent >>= 1;
    }
    return result;
  }

 private:
  std::uint64_t n_;
  std::uint64_t n_inverse_;  // n^-1 mod 2^64
  std::uint64_t one_;        // R mod n
  std::uint64_t r_squared_;  // R^2 mod n
};

}  // namespace

bool is_prime_word(std::uint64_t n) {
  assert(n >= kPrimalityTestFloor);
  if (n % 2 == 0) return false;
  const Montgomery mont(n);
  int shift = 0;
  std::uint64_t odd = n - 1;
  while (odd % 2 == 0) {
    odd /= 2;
    ++shift;
  }
  constexpr std::uint64_t kBases[] = {2, 325, 9375, 28178, 450775, 9780504, 1795265022};
  for (std::uint64_t base : kBases) {
    std::uint64_t x = mont.power(mont.to_form(base), odd);
    if (x == mont.one() || x == mont.minus_one()) continue;
    int squarings = 1;
    for (; squarings < shift; ++squarings) {
      x = mont.multiply(x, x);
      if (x == mont.minus_one()) break;
    }
    if (squarings == shift) return false;
  }
  return true;
}

}  // namespace factor
