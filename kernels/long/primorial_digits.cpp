// Storage of the whole primorial in 26-bit digits and the checks on it.
#include "primorial_digits.hpp"

#include <bit>
#include <iterator>

#include "primorial.hpp"

namespace factor {
namespace {

constexpr std::uint32_t kDigits[] = {
#include "primorial_digits.inc"
};

// The segments' products, for the check below at compile time only (never
// read at run time, so not stored here): their table is primorial.cpp's.
constexpr PrimorialSegment kSegments[] = {
#include "primorial_segments.inc"
};
constexpr std::uint64_t kLimbs[] = {
#include "primorial.inc"
};
static_assert(std::size(kSegments) == kPrimorialSegments);

// As many bits as the segments' products hold, less their top limbs' zeros.
consteval bool digits_are_sound() {
  for (const std::uint32_t digit : kDigits) {
    if (digit >> kPrimorialDigitBits != 0) return false;
  }
  std::size_t bits = 0;
  for (std::size_t s = 0; s < kPrimorialSegments; ++s) {
    const std::uint64_t top = kLimbs[(kSegments[s].limbs - 1) * kPrimorialSegments + s];
    bits += std::size_t{64} * kSegments[s].limbs - static_cast<std::size_t>(std::countl_zero(top));
  }
  // The product of the segments has their bit lengths' sum, or one less.
  const std::size_t digits = std::size(kDigits);
  return kDigits[0] % 2 == 1 && kDigits[digits - 1] != 0 &&
         (bits - 1 + kPrimorialDigitBits - 1) / kPrimorialDigitBits <= digits &&
         digits <= (bits + kPrimorialDigitBits - 1) / kPrimorialDigitBits;
}
static_assert(digits_are_sound());

}  // namespace

std::span<const std::uint32_t> primorial_digits() { return kDigits; }

}  // namespace factor
