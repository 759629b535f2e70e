// The report of one number: the header line and the factor line.
//
//   Prvociselny rozklad cisla 360 je:
//   2^3 x 3^2 x 5
//
// Factors stand in ascending order, an exponent only when it is 2 or more,
// joined by " x ". A cofactor left by trial division follows the factors
// after " x ", or after "1 x " when there are none. With neither factors nor
// cofactor (the number 1) the factor line is "1".
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "prime_power.hpp"

namespace factor {

void append_header(std::string& out, std::string_view digits);

// cofactor_digits is empty when the cofactor is 1.
void append_factor_line(std::string& out, std::span<const PrimePower> factors,
                        std::string_view cofactor_digits);

}  // namespace factor
