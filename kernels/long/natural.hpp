// A non-negative integer of any size in binary limbs of 64 bits, with the
// few operations that trial division needs: the conversions from and to
// decimal, the residue by an odd 64-bit modulus and the exact quotient by
// an odd divisor, both by Hensel's (2-adic) method, which multiplies by the
// divisor's inverse modulo 2^64 and never divides, and the gcd.
//
// Two back ends behind the one interface, chosen when the program is built
// (FACTOR_LONG_GMP):
//   - natural.cpp, the standard library alone: the limbs in a vector, the
//     conversions by Horner's rule and by repeated division (quadratic in
//     the length), the gcd by Lehmer's method;
//   - natural_gmp.cpp, where GMP is installed: the limbs in an mpz_t, the
//     conversions by mpz_set_str and mpz_get_str and the gcd by mpz_gcd
//     (subquadratic). The residue and the exact quotient are ours in both,
//     over GMP's limbs in place.
// Both give the same values; limbs() lets the kernels read the limbs in
// place either way.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#if FACTOR_LONG_GMP
#include <gmp.h>
#endif

#include "word_arithmetic.hpp"

namespace factor {

class Natural {
 public:
  Natural();
  explicit Natural(std::uint64_t value);
  // The value of a run of decimal digits, most significant first (leading
  // zeros allowed; no digits is zero).
  static Natural from_digits(std::string_view digits);

  // The number with the given limbs, least significant first.
  static Natural from_limbs(std::span<const std::uint64_t> limbs);

  // The greatest common divisor of an odd number and any other.
  static Natural gcd(Natural odd, Natural other);

  // The value in decimal, without leading zeros ("0" for zero).
  std::string to_decimal() const;

  // Number of limbs; the highest is never zero, and zero has none.
  std::size_t size() const;
  // The lowest limb (0 for zero).
  std::uint64_t low() const { return size() == 0 ? 0 : limbs()[0]; }
  // The limbs, least significant first, valid until the number changes.
  std::span<const std::uint64_t> limbs() const;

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

#if FACTOR_LONG_GMP
  ~Natural();
  Natural(const Natural& other);
  Natural(Natural&& other) noexcept;
  Natural& operator=(const Natural& other);
  Natural& operator=(Natural&& other) noexcept;

  // The number itself, for the long trial division's GMP way.
  mpz_srcptr get() const { return value_; }
  mpz_ptr get() { return value_; }

 private:
  mpz_t value_;
#else
 private:
  static Natural adopt(std::vector<std::uint64_t> limbs);
  void trim();

  std::vector<std::uint64_t> limbs_;  // least significant first
#endif
};

#if FACTOR_LONG_GMP
// GMP's limbs are 64-bit words (checked in natural_gmp.cpp); where the
// library's word is another 64-bit unsigned type than std::uint64_t, only
// GMP's own code reads them as its type.
inline std::size_t Natural::size() const { return mpz_size(value_); }
inline std::span<const std::uint64_t> Natural::limbs() const {
  return {reinterpret_cast<const std::uint64_t*>(mpz_limbs_read(value_)), mpz_size(value_)};
}
#else
inline std::size_t Natural::size() const { return limbs_.size(); }
inline std::span<const std::uint64_t> Natural::limbs() const { return limbs_; }
#endif

}  // namespace factor
