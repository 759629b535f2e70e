// The acceptance test of the long generator: whether a decimal text is a
// positive number all of whose prime factors lie below 1,000,000.
#pragma once

#include "decimal_number.hpp"

namespace factor {

inline constexpr int kSmooth = 0;
inline constexpr int kSmoothZero = 13;            // the value is zero
inline constexpr int kSmoothNotANumber = 100;     // the text does not begin with a digit
inline constexpr int kSmoothLongCofactor = 102;   // a cofactor of more than 7 digits
inline constexpr int kSmoothLargeCofactor = 103;  // a cofactor of 7 digits above 1,000,000

// Classifies what trial division left: 102 for more than 7 digits, 103 for
// a value above 1,000,000, else 0. The digit count, not the value, decides
// 102, so leading zeros count.
int test_max(const DecimalNumber& cofactor);

// Parses the leading digits of text and divides out every prime below
// 1,000,000. Returns 100 when text does not begin with a digit, 13 for the
// value zero, 0 for the single digit 1, and otherwise 0 when nothing is
// left (the cofactor is 1) or test_max of the cofactor. The cofactor counts
// the digits as typed when no division happened, and its own digits after
// one.
int test(const char* text);

// Exactly test(text) == 0, the question the generator asks of a candidate.
// A value other than 1 passes test exactly when it is smooth, which
// decimal_is_smooth decides (long_factorization.hpp) without the cofactor.
bool accepts(const char* text);

}  // namespace factor
