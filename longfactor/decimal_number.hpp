// A non-negative decimal integer of any length, held as the digits typed,
// most significant first, with the count of its digits.
//
// After read or parse the digit count is the number of digits taken,
// leading zeros included; divide leaves the quotient without leading zeros,
// and never with fewer than one digit. The solver and the smoothness test
// only read, write and test numbers this way and hand the digits to the
// long kernels (long_factorization.hpp); the remainder and the quotient by a
// small divisor, one pass over the digits each, serve the tests, which
// check the kernels' exact results against them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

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

  // The remainder by divisor, 1 <= divisor < 2^31.
  std::int32_t modulo(std::int32_t divisor) const;

  // Replaces the number by its quotient by divisor, 1 <= divisor < 2^31,
  // and counts the quotient's digits without leading zeros (at least one).
  void divide(std::int32_t divisor);

  // Whether every digit is 0 (also when there are none).
  bool zero() const;

  // Whether the value is 1, whatever the leading zeros.
  bool is_one() const;

  std::size_t digit_count() const { return digits_.size(); }

  // The digits, most significant first: as typed after read and parse.
  std::string_view digits() const { return digits_; }

 private:
  std::string digits_;  // ASCII '0' to '9'
};

}  // namespace factor
