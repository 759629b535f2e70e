// Whether an odd number of a few limbs is 1,000,000-smooth (every prime
// factor below 1,000,000), by the primorial's remainder instead of trial
// division.
//
// With P the product of the odd primes below 1,000,000 (primorial.hpp), an
// odd n > 1 is smooth exactly when n divides P^e for an e at least the
// largest exponent in n: each prime of n is then a prime of P, to a power no
// higher than e. For n < 2^(64 L), no odd prime occurs more than
// log_3(n) < 64 L times, so e = 2^k with 2^k >= 64 L will do.
//
// The method: P modulo n times a unit, by the fold (multiword_fold.hpp)
// where its sums run in vector lanes, elsewhere by Montgomery's reduction of
// each segment's product modulo n (one row of L multiply-and-adds per limb
// of the segment, the segments' rows interleaved so that their carry chains
// overlap) and the product of the segments' remainders; then k Montgomery
// squarings. Every step multiplies by
// a power of 2^-64 at most, a unit modulo the odd n, which changes nothing
// about divisibility by n. About 22,500 rows of L multiplications against
// the 25,562 groups' residues of two multiplications per limb and a test per
// prime that trial division takes (long_trial_division.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace factor {

// The sizes, in limbs, that the criterion handles.
inline constexpr std::size_t kCriterionMinLimbs = 2;
inline constexpr std::size_t kCriterionMaxLimbs = 6;

// For an odd n of kCriterionMinLimbs to kCriterionMaxLimbs limbs (least
// significant first, the top limb not zero): whether every prime factor of
// n lies below 1,000,000.
bool odd_is_smooth(std::span<const std::uint64_t> n);

// The same by Montgomery's rows over the segments' limbs, the portable way,
// on every processor.
bool odd_is_smooth_by_rows(std::span<const std::uint64_t> n);

}  // namespace factor
