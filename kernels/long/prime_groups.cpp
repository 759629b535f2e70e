// Storage of the build-time groups of primes and the checks on their
// invariants.
#include "prime_groups.hpp"

#include <iterator>

#include "prime_table.hpp"

namespace factor {
namespace {

constexpr PrimeGroup kGroups[] = {
#include "groups.inc"
};

// The primes, for the checks below at compile time only (never read at run
// time, so not stored here): the table itself is prime_table.cpp's.
constexpr std::uint32_t kPrimes[] = {
#include "primes.inc"
};
static_assert(std::size(kPrimes) == kPrimeCount);

static_assert(kGroups[0].first == 1, "groups start at the prime 3");
static_assert(kGroups[std::size(kGroups) - 1].first + kGroups[std::size(kGroups) - 1].count ==
                  kPrimeCount,
              "groups end with the last prime");
static_assert(kGroups[0].modulus * kGroups[0].inverse == 1);

// The invariants that the long kernel's batches rely on, over every group:
// the groups cover the odd primes in order; each modulus is the exact
// product of its primes (computed without wrapping, so it fits 64 bits) and
// its inverse is exact; each group holds at least three primes and no group
// holds more than the one before it, so a batch whose first group holds three
// primes holds three in every group.
consteval bool groups_are_sound() {
  std::uint32_t next = 1;
  std::uint32_t previous_count = UINT32_MAX;
  for (const PrimeGroup& group : kGroups) {
    if (group.first != next || group.count < 3 || group.count > previous_count) return false;
    std::uint64_t product = 1;
    for (std::uint32_t k = group.first; k < group.first + group.count; ++k) {
      if (product > UINT64_MAX / kPrimes[k]) return false;
      product *= kPrimes[k];
    }
    if (product != group.modulus || group.modulus * group.inverse != 1) return false;
    next = group.first + group.count;
    previous_count = group.count;
  }
  return next == kPrimeCount;
}
static_assert(groups_are_sound());

}  // namespace

std::span<const PrimeGroup> prime_groups() { return kGroups; }

}  // namespace factor
