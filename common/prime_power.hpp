// One prime factor of a factorization, with its exponent.
#pragma once

#include <cstdint>

namespace factor {

struct PrimePower {
  std::uint32_t prime;
  std::uint32_t exponent;
  friend bool operator==(const PrimePower&, const PrimePower&) = default;
};

}  // namespace factor
