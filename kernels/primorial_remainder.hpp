// The remainder of the primorial P (the product of the odd primes below
// 1,000,000) by a long odd number n, by Montgomery's reduction in vector
// lanes, where the processor has AVX2. gcd(n, P mod n) then holds every
// odd prime below 1,000,000 that divides n, each once.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace factor {

// Whether primorial_remainder() can run here.
bool primorial_remainder_available();

// Whether n is short enough for the lanes' sums (see the source): below
// about 104,000 bits.
bool primorial_remainder_fits(std::span<const std::uint64_t> n);

// For an odd n of two limbs or more that primorial_remainder_fits(), where
// primorial_remainder_available(): a value congruent modulo n to P times a
// unit (a power of 2^-26), in 64-bit limbs, least significant first, with
// no zero limb on top.
std::vector<std::uint64_t> primorial_remainder(std::span<const std::uint64_t> n);

}  // namespace factor
