// A non-negative integer of any size in binary limbs of 64 bits, with the
// few operations that trial division needs: the residue by an odd 64-bit
// modulus and the exact quotient by an odd divisor, both by Hensel's
// (2-adic) method, which multiplies by the divisor's inverse modulo 2^64
// and never divides.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "word_arithmetic.hpp"

namespace factor {

class Natural {
 public:
  Natural() = default;
  explicit Natural(std::uint64_t value);
  // The value of a run of decimal digits, most significant first (leading
  // zeros allowed; no digits is zero).
  static Natural from_digits(std::string_view digits);

  // The number with the given limbs, least significant first.
  static Natural from_limbs(std::vector<std::uint64_t> limbs);

  // The greatest common divisor of an odd number and any other, by
  // Lehmer's method.
  static Natural gcd(Natural odd, Natural other);

  // The value in decimal, without leading zeros ("0" for zero).
  std::string to_decimal() const;

  // Number of limbs; the highest is never zero, and zero has none.
  std::size_t size() const { return limbs_.size(); }
  // The lowest limb (0 for zero).
  std::uint64_t low() const { return limbs_.empty() ? 0 : limbs_[0]; }
  // The limbs, least significant first.
  const std::vector<std::uint64_t>& limbs() const { return limbs_; }

  // Divides by the largest power of two that divides a non-zero value and
  // returns its exponent.
  std::uint64_t strip_twos();

  // For an odd modulus m with inverse m^-1 mod 2^64, a value c <= m such
  // that the number is congruent to -c * 2^(-64 * size()) modulo m: so every
  // odd divisor of m divides the number exactly when it divides c.
  std::uint64_t residue(std::uint64_t modulus, std::uint64_t inverse) const;

  // Replaces the number by its quotient by an odd divisor that divides it
  // exactly; inverse is divisor^-1 mod 2^64.
  void divide_exact(std::uint64_t divisor, std::uint64_t inverse);

 private:
  void trim();

  std::vector<std::uint64_t> limbs_;  // least significant first
};

}  // namespace factor
