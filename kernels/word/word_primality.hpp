// Deterministic primality test for 64-bit integers: Miller-Rabin with
// Montgomery multiplication and the seven bases 2, 325, 9375, 28178, 450775,
// 9780504, 1795265022, which are proven to leave no strong pseudoprime
// below 2^64 (Jim Sinclair's set).
#pragma once

#include <cstdint>

namespace factor {

// True exactly when n is prime. Precondition: n > 1795265022 (the largest
// base), so that no base is a multiple of n and every answer is exact.
bool is_prime_word(std::uint64_t n);

// Smallest n for which is_prime_word gives an exact answer.
inline constexpr std::uint64_t kPrimalityTestFloor = 1795265023;

}  // namespace factor
