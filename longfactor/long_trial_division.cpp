// Trial division of a long number by groups of primes: Hensel residues of
// four groups per pass over the limbs, then one multiplication per prime.
#include "long_trial_division.hpp"

#include "prime_table.hpp"
#include "word_trial_division.hpp"

namespace factor {
namespace {

bool divides(std::uint64_t n, const PrimeDivisor& d) { return n * d.inverse <= d.limit; }

// Divides out of n every prime of the group that divides the residue c.
void divide_group(Natural& n, const PrimeGroup& group, std::uint64_t c,
                  std::vector<PrimePower>& factors) {
  const auto primes = build_prime_table();
  const auto divisors = prime_divisors();
  for (std::size_t k = group.first; k < group.first + group.count; ++k) {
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

bool any_divides(const PrimeGroup& group, std::uint64_t c) {
  const auto divisors = prime_divisors();
  bool hit = false;
  for (std::size_t k = group.first; k < group.first + group.count; ++k)
    hit |= divides(c, divisors[k]);
  return hit;
}

// Whether a prime of the batch of groups starting at group divides its
// group's residue. Groups of three primes, nearly all of them, take a
// straight run of tests without a loop per group. Group sizes never grow
// along the table, so a batch whose first and last groups hold three primes
// and which spans 3 * kWays primes holds three in every group.
bool batch_hit(const PrimeGroup* group, const std::uint64_t (&c)[Natural::kWays]) {
  constexpr std::size_t kWays = Natural::kWays;
  const std::size_t first = group[0].first;
  if (group[kWays - 1].first + group[kWays - 1].count - first == 3 * kWays && group[0].count == 3 &&
      group[kWays - 1].count == 3) {
    const PrimeDivisor* d = prime_divisors().data() + first;
    bool hit = false;
    for (std::size_t k = 0; k < kWays; ++k) {
      hit |= divides(c[k], d[3 * k]);
      hit |= divides(c[k], d[3 * k + 1]);
      hit |= divides(c[k], d[3 * k + 2]);
    }
    return hit;
  }
  bool hit = false;
  for (std::size_t k = 0; k < kWays; ++k) hit |= any_divides(group[k], c[k]);
  return hit;
}

}  // namespace

Natural trial_divide_long(Natural n, std::vector<PrimePower>& factors) {
  if (n.size() <= 1) return Natural(trial_divide_word(n.low(), 0, factors));
  if (const unsigned twos = n.strip_twos(); twos != 0) factors.push_back({2, twos});
  const std::span<const PrimeGroup> groups = prime_groups();
  constexpr std::size_t kWays = Natural::kWays;
  // Invariant: no prime before group g divides n. The residues of a batch
  // stay valid while primes of earlier groups of the batch are divided out,
  // since those primes are coprime to the later groups.
  std::size_t g = 0;
  for (; g + kWays <= groups.size(); g += kWays) {
    if (n.size() <= 1) return Natural(trial_divide_word(n.low(), groups[g].first, factors));
    std::uint64_t moduli[kWays], inverses[kWays], c[kWays];
    for (std::size_t k = 0; k < kWays; ++k) {
      moduli[k] = groups[g + k].modulus;
      inverses[k] = groups[g + k].inverse;
    }
    n.residues(moduli, inverses, c);
    if (!batch_hit(&groups[g], c)) continue;
    for (std::size_t k = 0; k < kWays; ++k) divide_group(n, groups[g + k], c[k], factors);
  }
  for (; g < groups.size(); ++g) {
    if (n.size() <= 1) return Natural(trial_divide_word(n.low(), groups[g].first, factors));
    divide_group(n, groups[g], n.residue(groups[g].modulus, groups[g].inverse), factors);
  }
  return n;
}

}  // namespace factor
