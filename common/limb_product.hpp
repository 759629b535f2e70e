// The product of a number in 64-bit limbs and a machine word, in place: how
// the tests and the benchmarks build long numbers of known factors in
// limbs, as decimal_product.hpp does in decimal. Schoolbook, one limb at a
// time from the lowest.
#pragma once

#include <cstdint>
#include <vector>

namespace factor {

// limbs *= factor, for limbs least significant first; one limb more when
// the product needs it (none is dropped from the top).
inline void multiply_limbs(std::vector<std::uint64_t>& limbs, std::uint64_t factor) {
  __extension__ typedef unsigned __int128 uint128;
  // Invariant: limbs[0, i) hold the low limbs of the product, carry < 2^64
  // what is carried into limb i (limb * factor + carry < 2^128).
  std::uint64_t carry = 0;
  for (std::uint64_t& limb : limbs) {
    const uint128 v = uint128{limb} * factor + carry;
    limb = static_cast<std::uint64_t>(v);
    carry = static_cast<std::uint64_t>(v >> 64);
  }
  if (carry != 0) limbs.push_back(carry);
}

}  // namespace factor
