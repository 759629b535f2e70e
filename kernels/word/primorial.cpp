// Storage of the segmented primorial, the checks on it, and its residues
// modulo one word: Hensel's recurrence, the portable kernel, and the choice
// between it and the vector fold.
#include "primorial.hpp"

#include <iterator>

#include "prime_table.hpp"
#include "primorial_fold_x86_avx2.hpp"
#include "simd.hpp"
#include "word_arithmetic.hpp"

namespace factor {
namespace {

constexpr PrimorialSegment kSegments[] = {
#include "primorial_segments.inc"
};

// One row of kPrimorialSegments limbs per cache line.
alignas(64) constexpr std::uint64_t kLimbs[] = {
#include "primorial.inc"
};

static_assert(std::size(kSegments) == kPrimorialSegments);
static_assert(kPrimorialSegments * sizeof(std::uint64_t) == 64, "a row fills one cache line");
static_assert(kSegments[0].first == 1, "the segments start at the prime 3");
static_assert(kSegments[kPrimorialSegments - 1].end == kPrimeCount, "and end with the last prime");
static_assert(std::size(kLimbs) % kPrimorialSegments == 0);
constexpr std::size_t kRows = std::size(kLimbs) / kPrimorialSegments;

constexpr bool segments_are_sound() {
  for (std::size_t s = 0; s < kPrimorialSegments; ++s) {
    if (s > 0 && kSegments[s].first != kSegments[s - 1].end) return false;
    if (kSegments[s].limbs == 0 || kSegments[s].limbs > kRows) return false;
    // Each product is odd and its top limb is not zero.
    if (kLimbs[s] % 2 == 0 || kLimbs[(kSegments[s].limbs - 1) * kPrimorialSegments + s] == 0)
      return false;
  }
  return true;
}
static_assert(segments_are_sound());
// The product of all odd primes below 10^6 has about 1.44 million bits
// (the sum of their binary logarithms), so some 22,500 limbs in all.
static_assert(kRows * kPrimorialSegments > 22000 && kRows * kPrimorialSegments < 23000);

}  // namespace

std::span<const PrimorialSegment> primorial_segments() { return kSegments; }
std::span<const std::uint64_t> primorial_limbs() { return kLimbs; }
std::size_t primorial_rows() { return kRows; }

std::array<std::uint64_t, kPrimorialSegments> primorial_residues_by_hensel(std::uint64_t n,
                                                                           std::uint64_t inverse) {
  // Over a segment's limbs from the lowest, with c = 0 at first, Hensel's
  // steps give P_s = Q n - c 2^(64 rows): so c == -P_s 2^(-64 rows) (mod n).
  // Zero limbs above a product's top only multiply c by a unit. The chains of
  // the segments are independent, so their multiplications overlap.
  std::array<std::uint64_t, kPrimorialSegments> c{};
  const std::uint64_t* row = kLimbs;
  const std::uint64_t* const end = kLimbs + std::size(kLimbs);
  for (; row != end; row += kPrimorialSegments) {
    for (std::size_t s = 0; s < kPrimorialSegments; ++s) hensel_step(row[s], c[s], n, inverse);
  }
  return c;
}

std::array<std::uint64_t, kPrimorialSegments> primorial_residues(std::uint64_t n,
                                                                 std::uint64_t inverse) {
#if FACTOR_X86_AVX2
  if (x86_avx2_available()) return primorial_remainders_by_fold(n, inverse);
#endif
  return primorial_residues_by_hensel(n, inverse);
}

}  // namespace factor
