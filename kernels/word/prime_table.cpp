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

static_assert(std::size(kPrimes) == kPrimeCount, "78,498 primes lie below 1,000,000");
static_assert(kPrimes[0] == 2 && kPrimes[1] == 3 && kPrimes[4] == 11);
static_assert(kPrimes[kPrimeCount - 1] == kLargestPrime);
static_assert(std::size(kDivisors) == std::size(kPrimes));
static_assert(kDivisors[1].inverse * 3 == 1 && kDivisors[1].limit == UINT64_MAX / 3);
static_assert(kDivisors[kPrimeCount - 1].inverse * kLargestPrime == 1);
static_assert(kDivisors[kPrimeCount - 1].limit == UINT64_MAX / kLargestPrime);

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

}  // namespace factor
