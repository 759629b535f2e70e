// The product P of the odd primes below 1,000,000 in one piece, in digits of
// 26 bits, made at build time (make_prime_tables.cpp), for the remainder of
// P by a long number (primorial_residue_x86_avx2.hpp).
#pragma once

#include <cstdint>
#include <span>

namespace factor {

// P in digits of kPrimorialDigitBits bits, least significant first, the top
// one not zero.
inline constexpr int kPrimorialDigitBits = 26;
std::span<const std::uint32_t> primorial_digits();

}  // namespace factor
