// The few pieces of 64-bit arithmetic that the kernels share: the 128-bit
// product type and the inverse of an odd number modulo 2^64.
#pragma once

#include <cstdint>

namespace factor {

// The full product of two 64-bit words (a GCC and Clang extension on every
// 64-bit target we build for).
__extension__ typedef unsigned __int128 uint128;

// The inverse of an odd a modulo 2^64 by Newton's iteration x <- x(2 - ax):
// a * a == 1 (mod 8) gives 3 correct low bits to start from, and each step
// doubles them, so five steps give 96 >= 64.
constexpr std::uint64_t inverse_mod_2_64(std::uint64_t a) {
  std::uint64_t x = a;
  for (int i = 0; i < 5; ++i) x *= 2 - a * x;
  return x;
}
static_assert(inverse_mod_2_64(3) * 3 == 1 && inverse_mod_2_64(UINT64_MAX) == UINT64_MAX);
static_assert(inverse_mod_2_64(999983) * 999983 == 1);

}  // namespace factor
