// A non-negative decimal integer of any length, as read from a line or a
// text, with the count of its decimal digits.
//
// The digit count is the number of digits typed, leading zeros included,
// until a division: a quotient is counted without leading zeros, and never
// with fewer than one digit. The value is held in limbs of nine decimal
// digits, least significant first, so that the remainder and the quotient
// by a divisor below 2^31 take one 64-bit step per nine digits.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace factor {

class DecimalNumber {
 public:
  // Reads one line of in: digits, then a line feed. Returns 0 for such a
  // line. Otherwise (an empty line, any other byte before the line feed,
  // the end of the input before it) writes the error message to err and
  // returns 100; the digits before the offending byte are kept and counted.
  int read(std::FILE* in, std::FILE* err);

  // Takes the leading run of digits of the NUL-terminated text. Returns 0,
  // or 100 (with a digit count of 0) when the text does not begin with a
  // digit.
  int parse(const char* text);

  // Writes digit_count() digits, most significant first, leading zeros
  // included; nothing when the count is 0.
  void write(std::FILE* out) const;
  void append_digits(std::string& out) const;

  // The remainder by divisor, 1 <= divisor < 2^31.
  std::int32_t modulo(std::int32_t divisor) const;

  // Replaces the number by its quotient by divisor, 1 <= divisor < 2^31,
  // and counts the quotient's digits without leading zeros (at least one).
  void divide(std::int32_t divisor);

  // Whether every digit is 0 (also when there are none).
  bool zero() const;

  std::size_t digit_count() const { return digit_count_; }

  // Whether the value is 1, whatever the leading zeros.
  bool is_one() const;

  // The limbs of nine digits, least significant first; the highest limb
  // may be zero when the number was typed with leading zeros.
  const std::vector<std::uint32_t>& limbs() const { return limbs_; }

 private:
  void set_digits(const char* digits, std::size_t count);

  std::vector<std::uint32_t> limbs_;
  std::size_t digit_count_ = 0;
  std::string scratch_;  // the line being read, reused between lines
};

inline constexpr std::uint32_t kDecimalLimbBase = 1000000000;
inline constexpr std::size_t kDecimalLimbDigits = 9;

}  // namespace factor
