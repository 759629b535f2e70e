// Trial division of a long number by groups of primes: Hensel residues of
// eight or twelve groups per pass over the limbs, then one multiplication per
// prime; from two limbs on, above the smallest primes, one gcd with the
// primorial's residue by the fold (multiword_fold.hpp; in 52-bit digits,
// multiword_fold52.hpp, and up to kFold52MaxLimbs limbs where the processor
// has AVX-512 IFMA) or, above the fold's sizes, by the vector residue
// (primorial_residue_x86_avx2.hpp) in their place, where they are compiled
// and the processor has AVX2.
#include "long_trial_division.hpp"

#include <algorithm>
#include <array>
#include <cassert>

#include "fold_dispatch.hpp"
#include "multiword_fold.hpp"
#include "multiword_fold52.hpp"
#include "prime_groups.hpp"
#include "prime_table.hpp"
#include "primorial_residue_x86_avx2.hpp"
#include "simd.hpp"
#include "word_arithmetic.hpp"
#include "word_trial_division.hpp"

namespace factor {
namespace {

// Divides primes[k], which divides n, out of n as often as it goes and
// appends it with its exponent.
void divide_out(Natural& n, std::size_t k, std::vector<PrimePower>& factors) {
  const auto primes = build_prime_table();
  const auto divisors = prime_divisors();
  const std::uint64_t p = primes[k];
  std::uint64_t exponent = 0;
  do {
    n.divide_exact(p, divisors[k].inverse);
    ++exponent;
  } while (divides(n.residue(p, divisors[k].inverse), divisors[k]));
  factors.push_back({primes[k], exponent});
}

// Divides out of n every prime of the group that divides the residue c.
void divide_group(Natural& n, const PrimeGroup& group, std::uint64_t c,
                  std::vector<PrimePower>& factors) {
  const auto divisors = prime_divisors();
  for (std::size_t k = group.first; k < group.first + group.count; ++k) {
    if (divides(c, divisors[k])) divide_out(n, k, factors);
  }
}

// Groups whose residues share one pass: independent chains of Hensel steps
// hide each step's latency. Eight for numbers of up to kLargestFixed limbs,
// whose limbs stay in registers; twelve above, where each limb is loaded
// from memory once per pass. Both measured in bench/long_bench (fewer chains
// leave the sweep latency-bound; the figures in docs/benchmarks.md).
constexpr std::size_t kBatchGroups = 8;
constexpr std::size_t kWideBatchGroups = 12;
constexpr std::size_t kLargestFixed = 6;
template <std::size_t W>
using Residues = std::array<std::uint64_t, W>;

// Whether a prime of the batch of W groups starting at group divides its
// group's residue. Group sizes never grow along the table, so when the
// first group of a batch holds three primes, every group does, and the
// 3 W primes of the batch follow one another in the table: nearly all
// batches take that straight run of tests.
// Inlined into the sweeps, whose limbs then stay in registers across it.
template <std::size_t W>
[[gnu::always_inline]] inline bool batch_hit(const PrimeGroup* group, const Residues<W>& c,
                                             const PrimeDivisor* divisors) {
  bool hit = false;
  if (group[0].count == 3) {
    const PrimeDivisor* d = divisors + group[0].first;
    for (std::size_t k = 0; k < W; ++k) {
      hit |= divides(c[k], d[3 * k]);
      hit |= divides(c[k], d[3 * k + 1]);
      hit |= divides(c[k], d[3 * k + 2]);
    }
    return hit;
  }
  for (std::size_t k = 0; k < W; ++k) {
    for (std::size_t i = group[k].first; i < group[k].first + group[k].count; ++i) {
      hit |= divides(c[k], divisors[i]);
    }
  }
  return hit;
}

// The residues of the number with the given limbs modulo the moduli of the
// batch of W groups starting at group, in one pass over the limbs so that
// the multiplication chains of the groups overlap.
// Each residue is set to 0 just before its first Hensel step, not in a
// clearing of the whole array first.
template <std::size_t W, typename Limbs>
Residues<W> batch_residues(const Limbs& limbs, const PrimeGroup* group) {
  Residues<W> c;
  for (std::size_t k = 0; k < W; ++k) {
    c[k] = 0;
    hensel_step(limbs[0], c[k], group[k].modulus, group[k].inverse);
  }
  for (std::size_t j = 1; j < std::size(limbs); ++j) {
    const std::uint64_t limb = limbs[j];
    for (std::size_t k = 0; k < W; ++k) {
      hensel_step(limb, c[k], group[k].modulus, group[k].inverse);
    }
  }
  return c;
}

// The first batch of W groups from g on in which a prime divides the
// number with the given limbs, or the index past the last whole batch.
template <std::size_t W, typename Limbs>
std::size_t sweep(const Limbs& limbs, std::size_t g, std::span<const PrimeGroup> groups) {
  const PrimeDivisor* divisors = prime_divisors().data();
  for (; g + W <= groups.size(); g += W) {
    if (batch_hit<W>(&groups[g], batch_residues<W>(limbs, &groups[g]), divisors)) break;
  }
  return g;
}

// The sweep over a copy of the limbs in an array of fixed size L, which the
// compiler keeps in registers for the whole sweep.
template <std::size_t L>
std::size_t sweep_fixed(std::span<const std::uint64_t> n, std::size_t g,
                        std::span<const PrimeGroup> groups) {
  std::array<std::uint64_t, L> limbs;
  std::copy_n(n.begin(), L, limbs.begin());
  return sweep<kBatchGroups>(limbs, g, groups);
}

// The batch width for a number of the given size.
std::size_t batch_width(const Natural& n) {
  return n.size() > kLargestFixed ? kWideBatchGroups : kBatchGroups;
}

// The first batch from g on, of batch_width(n) groups, in which a prime divides n.
std::size_t find_batch(const Natural& n, std::size_t g, std::span<const PrimeGroup> groups) {
  static_assert(kLargestFixed == 6);
  switch (n.size()) {
    case 2:
      return sweep_fixed<2>(n.limbs(), g, groups);
    case 3:
      return sweep_fixed<3>(n.limbs(), g, groups);
    case 4:
      return sweep_fixed<4>(n.limbs(), g, groups);
    case 5:
      return sweep_fixed<5>(n.limbs(), g, groups);
    case 6:
      return sweep_fixed<6>(n.limbs(), g, groups);
    default:
      return sweep<kWideBatchGroups>(n.limbs(), g, groups);
  }
}

// Divides out of n every prime of the W groups from g on.
template <std::size_t W>
void divide_batch(Natural& n, std::size_t g, std::span<const PrimeGroup> groups,
                  std::vector<PrimePower>& factors) {
  const Residues<W> c = batch_residues<W>(n.limbs(), &groups[g]);
  for (std::size_t k = 0; k < W; ++k) divide_group(n, groups[g + k], c[k], factors);
}

// Divides out every prime of the batches of groups from g on, while n has
// two limbs or more. Returns the first group not tried: groups.size() less
// the groups of a last partial batch when n still has two limbs or more.
// Invariant: no prime before group g divides n. The residues of a batch
// stay valid while primes of earlier groups of the batch are divided out,
// since those primes are coprime to the later groups. The batches need not
// be aligned: the width changes as n shrinks.
std::size_t divide_batches(Natural& n, std::size_t g, std::span<const PrimeGroup> groups,
                           std::vector<PrimePower>& factors) {
  while (n.size() > 1) {
    const std::size_t width = batch_width(n);
    if (g + width > groups.size()) break;
    g = find_batch(n, g, groups);
    if (g + width > groups.size()) break;
    if (width == kBatchGroups) {
      divide_batch<kBatchGroups>(n, g, groups, factors);
    } else {
      divide_batch<kWideBatchGroups>(n, g, groups, factors);
    }
    g += width;
  }
  return g;
}

// The primorial's way, for an odd n of two limbs or more:
// d = gcd(n, P mod n) is the product of the odd primes below 1,000,000 that
// divide n, each once, with P mod n up to a unit by the fold or the vector
// residue, as way says. Its primes, found by the groups on d (1 for most
// numbers, and far shorter than n unless n is nearly smooth), are divided
// out of n in ascending order, each as often as it goes.
std::vector<std::uint64_t> residue_by([[maybe_unused]] LongWay way,
                                      std::span<const std::uint64_t> n) {
#if FACTOR_X86_AVX2
  if (way == LongWay::kVectorResidue) return primorial_residue_by_vector(n);
#endif
  assert(way == LongWay::kFold);
  return primorial_residue_by_fold(n);
}

Natural divide_by_residue(LongWay way, Natural n, std::vector<PrimePower>& factors) {
  Natural d = Natural::gcd(n, Natural::from_limbs(residue_by(way, n.limbs())));
  if (d.size() == 1 && d.low() == 1) return n;
  std::vector<PrimePower> primes_of_d;
  [[maybe_unused]] const Natural rest = trial_divide_long_by_groups(std::move(d), primes_of_d);
  assert(rest.size() == 1 && rest.low() == 1);
  const auto primes = build_prime_table();
  for (const PrimePower& factor : primes_of_d) {
    const auto k = static_cast<std::size_t>(
        std::lower_bound(primes.begin(), primes.end(), factor.prime) - primes.begin());
    divide_out(n, k, factors);
  }
  return n;
}

}  // namespace

Natural trial_divide_long_by_groups(Natural n, std::vector<PrimePower>& factors) {
  if (n.size() <= 1) return Natural(trial_divide_word(n.low(), 0, factors));
  if (const std::uint64_t twos = n.strip_twos(); twos != 0) factors.push_back({2, twos});
  // Every batch, then what is left one group at a time.
  const std::span<const PrimeGroup> groups = prime_groups();
  std::size_t g = divide_batches(n, 0, groups, factors);
  for (; g < groups.size(); ++g) {
    if (n.size() <= 1) return Natural(trial_divide_word(n.low(), groups[g].first, factors));
    divide_group(n, groups[g], n.residue(groups[g].modulus, groups[g].inverse), factors);
  }
  return n;
}

LongWay long_way(std::span<const std::uint64_t> n) {
  static_assert(kFold32MinLimbs == 2 && kVectorResidueMinLimbs == kFold32MaxLimbs + 1,
                "one way at each size");
  static_assert(
      kFold52FmaMaxLimbs >= kVectorResidueMinLimbs && kFold52MaxLimbs < kVectorResidueMaxLimbs,
      "the folds end within the vector residue's sizes");
#if FACTOR_LONG_GMP
  static_assert(kFold52MaxLimbs < kGcdMinLimbs, "and before GMP's gcd takes over");
  if (n.size() >= (x86_avx2_available() ? kGcdMinLimbs : kGcdMinLimbsByGroups))
    return LongWay::kGcd;
#endif
  if (n.size() >= kFold32MinLimbs && n.size() <= fold_choice().max_limbs) return LongWay::kFold;
#if FACTOR_X86_AVX2
  if (n.size() >= kFold32MinLimbs && x86_avx2_available() && n.size() <= kVectorResidueMaxLimbs &&
      vector_residue_fits(n))
    return LongWay::kVectorResidue;
#endif
  return LongWay::kGroups;
}

Natural trial_divide_long(Natural n, std::vector<PrimePower>& factors) {
  const LongWay way = long_way(n.limbs());
  return trial_divide_long_by(way, std::move(n), factors);
}

Natural trial_divide_long_by(LongWay way, Natural n, std::vector<PrimePower>& factors) {
#if FACTOR_LONG_GMP
  if (way == LongWay::kGcd) return trial_divide_long_by_gcd(std::move(n), factors);
#endif
  if (way == LongWay::kGroups || n.size() <= 1)
    return trial_divide_long_by_groups(std::move(n), factors);
  // The smallest primes first, by the groups: they divide most numbers.
  // What they leave of n is at most as long as n, so the way still takes
  // it, or it is one word.
  const std::size_t first = divide_small_primes(n, factors);
  if (n.size() <= 1) return Natural(trial_divide_word(n.low(), first, factors));
  return divide_by_residue(way, std::move(n), factors);
}

std::size_t divide_small_primes(Natural& n, std::vector<PrimePower>& factors) {
  assert(n.size() >= 2);
  if (const std::uint64_t twos = n.strip_twos(); twos != 0) factors.push_back({2, twos});
  const std::span<const PrimeGroup> groups = prime_groups();
  static_assert(kSmallGroups % kBatchGroups == 0, "whole batches only: candidates have few limbs");
  const std::size_t g = divide_batches(n, 0, groups.first(kSmallGroups), factors);
  return groups[g].first;
}

}  // namespace factor
