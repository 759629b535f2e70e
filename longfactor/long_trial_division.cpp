#include "long_trial_division.hpp"

#include "prime_table.hpp"
#include "word_trial_division.hpp"

namespace factor {
namespace {

bool divides(std::uint64_t n, const PrimeDivisor& d) { return n * d.inverse <= d.limit; }

}  // namespace

Natural trial_divide_long(Natural n, std::vector<PrimePower>& factors) {
  if (n.size() <= 1) return Natural(trial_divide_word(n.low(), 0, factors));
  if (const unsigned twos = n.strip_twos(); twos != 0) factors.push_back({2, twos});
  const auto primes = build_prime_table();
  const auto divisors = prime_divisors();
  // Invariant: no prime before the current group divides n.
  for (const PrimeGroup& group : prime_groups()) {
    if (n.size() <= 1) return Natural(trial_divide_word(n.low(), group.first, factors));
    const std::uint64_t c = n.residue(group.modulus, group.inverse);
    const std::size_t end = group.first + group.count;
    bool hit = false;
    for (std::size_t k = group.first; k < end; ++k) hit |= divides(c, divisors[k]);
    if (!hit) continue;
    for (std::size_t k = group.first; k < end; ++k) {
      if (!divides(c, divisors[k])) continue;
      const std::uint64_t p = primes[k];
      std::uint32_t exponent = 0;
      do {
        n.divide_exact(p, divisors[k].inverse);
        ++exponent;
      } while (divides(n.residue(p, divisors[k].inverse), divisors[k]));
      factors.push_back({primes[k], exponent});
    }
  }
  return n;
}

}  // namespace factor
