// The few pieces of 64-bit arithmetic that the kernels share: the 128-bit
// product type, the inverse of an odd number modulo 2^64, one step of
// Hensel's (2-adic) division, and Montgomery's product.
#pragma once

#include <cstdint>

#include "uint128.hpp"  // uint128, the full product of two words

namespace factor {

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

// One step of Hensel's recurrence for an odd modulus m with inverse
// m^-1 mod 2^64: finds q and the next c with limb - c = q m - c' 2^64, and
// returns q. The low word vanishes because q m == limb - c (mod 2^64);
// since q < 2^64, the high word of q m is below m and c' <= m. Over the
// limbs of N from the lowest, with c = 0 at first, the steps sum to
// N = Q m - c 2^(64 k): the q are the limbs of N / m when m divides N, and
// every odd divisor of m divides N exactly when it divides the final c.
inline std::uint64_t hensel_step(std::uint64_t limb, std::uint64_t& c, std::uint64_t modulus,
                                 std::uint64_t inverse) {
  const std::uint64_t borrow = limb < c;
  const std::uint64_t q = (limb - c) * inverse;
  c = static_cast<std::uint64_t>((uint128{q} * modulus) >> 64) + borrow;
  return q;
}

// a b 2^-64 mod n, in [0, n), for an odd n with inverse n^-1 mod 2^64 and
// a, b <= n (Montgomery's product). With m = (a b mod 2^64) n^-1, the low
// word of m n equals the low word of a b, so (a b - m n) / 2^64 is exactly
// the difference of the high words, which lies in (-n, n) since both are
// below n (a b <= n^2 < n 2^64); adding n when it is negative keeps the
// result in [0, n) without 128-bit overflow.
inline std::uint64_t montgomery_multiply(std::uint64_t a, std::uint64_t b, std::uint64_t n,
                                         std::uint64_t inverse) {
  const uint128 t = uint128{a} * b;
  const std::uint64_t m = static_cast<std::uint64_t>(t) * inverse;
  const std::uint64_t mn_high = static_cast<std::uint64_t>((uint128{m} * n) >> 64);
  const std::uint64_t t_high = static_cast<std::uint64_t>(t >> 64);
  return t_high >= mn_high ? t_high - mn_high : t_high - mn_high + n;
}

}  // namespace factor
