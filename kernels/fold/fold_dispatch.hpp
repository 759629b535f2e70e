// The one dispatch of the folds (multiword_fold.hpp, multiword_fold52.hpp):
// which fold, in which lanes, takes an n of each size on this processor,
// and up to which size the long trial division (long_way) and the
// smoothness criterion take a fold at all. Each switch stands where the
// ways cross (bench/long_bench; the figures in docs/benchmarks.md).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fold_common.hpp"

namespace factor {

// Where the processor has AVX2 and FMA but no IFMA: the sizes at which the
// fold in 52-bit digits, by its FMA block, runs in place of the fold in
// 32-bit digits (from where it is faster) and of the vector residue (up to
// where that costs the same): bench/long_bench, BM_ResidueByFold32 against
// BM_ResidueByFold52 and BM_ShortByFold against BM_ShortByRemainder, in a
// build with FACTOR_X86_AVX512=OFF.
inline constexpr std::size_t kFold52FmaMinLimbs = 3;
inline constexpr std::size_t kFold52FmaMaxLimbs = 30;

// The folds' way on this processor.
struct FoldChoice {
  FoldLanes lanes32;             // the 32-bit fold's sums
  FoldLanes lanes52;             // the 52-bit fold's kernels
  std::size_t fold52_min_limbs;  // from here the 52-bit fold, below it the 32-bit one
  // The largest size for which a fold is the way of the long trial
  // division above the smallest primes; 0 where the processor has no
  // vector sums, whose portable twins are slower than the ways they replace.
  std::size_t max_limbs;
};

// The choice for a processor on which the kernels of sets run. Its
// contract, for every set: each lane runs there, and every size from
// kFold52MinLimbs to kFold52MaxLimbs goes to a fold that takes it (below
// fold52_min_limbs the 32-bit fold, which ends at kFold32MaxLimbs).
FoldChoice choose_folds(InstructionSets sets);

// The choice for this processor, asked of it once.
const FoldChoice& fold_choice();

// For an odd n of 2 to kFold52MaxLimbs limbs (the top limb not zero): a
// value below n, in n.size() limbs, congruent modulo n to P times a unit (a
// power of 2^-64), so that gcd(n, it) is the product of the odd primes
// below 1,000,000 that divide n, each once, and n divides P^e exactly when
// it divides its e-th power; by the fold and lanes of fold_choice(), or of
// choice (whose lanes run here).
std::vector<std::uint64_t> primorial_residue_by_fold(std::span<const std::uint64_t> n);
std::vector<std::uint64_t> primorial_residue_by_fold(std::span<const std::uint64_t> n,
                                                     const FoldChoice& choice);

}  // namespace factor
