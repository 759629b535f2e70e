// One prime factor of a factorization, with its exponent.
#pragma once

#include <cstdint>

namespace factor {

// The exponent is 64 bits wide: the power of two in a long number is bounded
// only by the number's length, and 2^(2^32) has fewer than 1.3e9 digits.
struct PrimePower {
  std::uint32_t prime;
  std::uint64_t exponent;
  friend bool operator==(const PrimePower&, const PrimePower&) = default;
};

}  // namespace factor
