// Storage of the build-time prime tables and the checks on their invariants.
#include "prime_table.hpp"

#include <iterator>

namespace factor {
namespace {

constexpr std::uint32_t kPrimes[] = {
#include "primes.inc"
};

constexpr PrimeDivisor kDivisors[] = {
#include "divisors.inc"
};

constexpr PrimeGroup kGroups[] = {
#include "groups.inc"
};

static_assert(std::size(kPrimes) == kPrimeCount, "78,498 primes lie below 1,000,000");
static_assert(kPrimes[0] == 2 && kPrimes[1] == 3 && kPrimes[4] == 11);
static_assert(kPrimes[kPrimeCount - 1] == kLargestPrime);
static_assert(std::size(kDivisors) == std::size(kPrimes));
static_assert(kDivisors[1].inverse * 3 == 1 && kDivisors[1].limit == UINT64_MAX / 3);
static_assert(kDivisors[kPrimeCount - 1].inverse * kLargestPrime == 1);
static_assert(kDivisors[kPrimeCount - 1].limit == UINT64_MAX / kLargestPrime);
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
constexpr bool groups_are_sound() {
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

// Every divisor entry is p's exact inverse and limit.
constexpr bool divisors_are_sound() {
  for (std::size_t i = 1; i < std::size(kPrimes); ++i) {
    if (kDivisors[i].inverse * kPrimes[i] != 1 || kDivisors[i].limit != UINT64_MAX / kPrimes[i])
      return false;
  }
  return true;
}
static_assert(divisors_are_sound());

}  // namespace

std::span<const std::uint32_t> build_prime_table() { return kPrimes; }
std::span<const PrimeDivisor> prime_divisors() { return kDivisors; }
std::span<const PrimeGroup> prime_groups() { return kGroups; }

}  // namespace factor
