// The long kernels' entry points for decimal numbers: trial division by the
// primes below 1,000,000 and the question whether a number is smooth, from
// the digits as typed to the factors and the cofactor's digits. The binary
// number and the choice of method (long_trial_division.hpp,
// primorial_smoothness.hpp) stay inside the library.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "prime_power.hpp"

namespace factor {

// Appends to factors the prime powers below 1,000,000 of the number with
// the given decimal digits (most significant first, leading zeros allowed,
// value at least 1), in ascending order. Returns false when the cofactor,
// what no such prime divides, is 1. Otherwise returns true and, when a
// prime was divided out, sets cofactor to the cofactor's digits without
// leading zeros; when none was (factors unchanged), the cofactor is the
// number itself and cofactor is left as it is, so that a number without a
// small factor is never converted back to decimal.
bool trial_divide_decimal(std::string_view digits, std::vector<PrimePower>& factors,
                          std::string& cofactor);

// Whether every prime factor of the number with the given decimal digits
// (leading zeros allowed, value at least 2) lies below 1,000,000. From two
// to six limbs by the primorial's criterion (primorial_smoothness.hpp),
// which never needs the cofactor; otherwise by trial division.
bool decimal_is_smooth(std::string_view digits);

}  // namespace factor
