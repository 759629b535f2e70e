// Trial division of a long number by the primes below 1,000,000.
//
// The result is the one that dividing by every integer from 2 to 999,999
// gives: each prime factor below 1,000,000 with its exponent, in ascending
// order, and the cofactor, the product of the prime factors above 999,983.
// The method:
//   - the odd primes are taken in groups whose product m fits 64 bits; one
//     Hensel residue of the whole number modulo m (one multiplication pair
//     per limb) is divisible by a prime of the group exactly when the number
//     is, and each prime is tested on that one-word residue;
//   - from two limbs on, where the vector kernels are compiled and the
//     processor has AVX2, only the primes below 10,271 go by the groups;
//     d = gcd(n, P mod n), P the product of the odd primes below 1,000,000,
//     then holds every other prime that divides n, each once, and only d's
//     primes are divided out. P mod n (up to a unit) comes from the fold
//     (multiword_fold.hpp) up to kFold32MaxLimbs limbs, or where the processor
//     has AVX-512 IFMA from the fold in 52-bit digits (multiword_fold52.hpp)
//     up to kFold52MaxLimbs limbs, and from the vector residue
//     (primorial_residue_x86_avx2.hpp) above;
//   - from kGcdMinLimbs limbs on, where the program is built with GMP
//     (FACTOR_LONG_GMP), d = gcd(n, P) by GMP in place of both, each of d's
//     primes removed from n by mpz_remove, whose exponent costs no division
//     per unit;
//   - once the number fits one word, the word kernel takes over, with its
//     square-root bound and its exact primality test.
// Each switch between two ways stands where they were measured to cost the
// same (bench/long_bench; the figures in docs/benchmarks.md).
#pragma once

#include <span>
#include <vector>

#include "natural.hpp"
#include "prime_power.hpp"
#include "simd.hpp"

namespace factor {

// Appends the prime powers of n (n >= 1) below 1,000,000 to factors and
// returns the cofactor.
Natural trial_divide_long(Natural n, std::vector<PrimePower>& factors);

// The same by the groups alone, at every size and on every processor: the
// portable way, and the one that trial_divide_long takes where the vector
// residue is absent.
Natural trial_divide_long_by_groups(Natural n, std::vector<PrimePower>& factors);

// The ways of trial_divide_long above the smallest primes, chosen by the
// size of n.
enum class LongWay {
  kGroups,         // the groups alone: one word, no vector kernels, or above kVectorResidueMaxLimbs
  kFold,           // gcd(n, P mod n) with P mod n by the fold
  kVectorResidue,  // gcd(n, P mod n) with P mod n by the vector residue
#if FACTOR_LONG_GMP
  kGcd,  // gcd(n, P) by GMP, and mpz_remove (trial_divide_long_by_gcd)
#endif
};
LongWay long_way(std::span<const std::uint64_t> n);

// trial_divide_long by the given way, for the benchmarks and tests that set
// the ways side by side: kFold for n of up to kFold52MaxLimbs limbs (by the
// portable sums where the processor lacks AVX2 or IFMA), kVectorResidue for n that
// vector_residue_fits() where the processor has AVX2, kGcd for any n
// where the program is built with GMP, and kGroups everywhere. The result is
// the same by every way.
Natural trial_divide_long_by(LongWay way, Natural n, std::vector<PrimePower>& factors);

// Limbs from which the vector residue takes over from the fold
// (multiword_fold.hpp) above the smallest primes where the processor lacks
// IFMA (measured in bench/long_bench); where it has them, from
// kFold52MaxLimbs + 1 on.
inline constexpr std::size_t kVectorResidueMinLimbs = 14;
// Limbs above which the groups take over again from the vector residue,
// where the two cross without GMP (bench/long_bench, BM_Way*).
inline constexpr std::size_t kVectorResidueMaxLimbs = 780;

#if FACTOR_LONG_GMP
// The same by GMP: the factors 2, then d = gcd(n, P) with P the product of
// the odd primes below 1,000,000 (n reduced modulo P first when it is the
// longer), d's primes by the groups, and each removed from n by mpz_remove.
// For an n of any size.
Natural trial_divide_long_by_gcd(Natural n, std::vector<PrimePower>& factors);

// Limbs from which the GMP way replaces the vector residue where the
// processor has AVX2, and the groups where it has not (bench/long_bench,
// BM_Way*).
inline constexpr std::size_t kGcdMinLimbs = 285;
inline constexpr std::size_t kGcdMinLimbsByGroups = 145;
#endif

// Groups of the smallest primes that divide_small_primes takes: the odd
// primes below 10,271, the first 1,258 of them.
inline constexpr std::size_t kSmallGroups = 256;

// The start of trial_divide_long for an n of two limbs or more: divides out
// the factors 2 and the primes of the first kSmallGroups groups, and stops
// early once n fits one word. Appends their powers to factors and returns
// the index of the first prime not tried, from which the word kernel
// continues (trial_divide_word) when n fits one word.
std::size_t divide_small_primes(Natural& n, std::vector<PrimePower>& factors);

}  // namespace factor
