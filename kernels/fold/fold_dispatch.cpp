// The folds' choice of fold and lanes for a processor's instruction sets,
// and for this one.
#include "fold_dispatch.hpp"

#include "multiword_fold.hpp"
#include "multiword_fold52.hpp"

namespace factor {

FoldChoice choose_folds(InstructionSets sets) {
  static_assert(kFold52MinLimbs == kFold32MinLimbs && kFold52MaxLimbs >= kFold32MaxLimbs,
                "the fold in 52-bit digits takes every size the one in 32-bit digits does");
  static_assert(kFold52FmaMinLimbs >= kFold52MinLimbs && kFold52FmaMaxLimbs <= kFold52MaxLimbs);
  // IFMA: the 52-bit fold at every size; AVX2 and FMA: the FMA block less
  // far; AVX2: the 32-bit fold; none: the portable folds, for the callers
  // that ask for a fold by name, beyond no way of the long trial division.
  const FoldLanes lanes32 = sets.has(FoldLanes::kAvx2) ? FoldLanes::kAvx2 : FoldLanes::kPortable;
  if (sets.has(FoldLanes::kAvx512Ifma))
    return {lanes32, FoldLanes::kAvx512Ifma, kFold52MinLimbs, kFold52MaxLimbs};
  if (sets.has(FoldLanes::kAvx2Fma))
    return {lanes32, FoldLanes::kAvx2Fma, kFold52FmaMinLimbs, kFold52FmaMaxLimbs};
  if (lanes32 == FoldLanes::kAvx2)
    return {lanes32, FoldLanes::kPortable, kFold32MaxLimbs + 1, kFold32MaxLimbs};
  return {lanes32, FoldLanes::kPortable, kFold32MaxLimbs + 1, 0};
}

const FoldChoice& fold_choice() {
  static const FoldChoice choice = choose_folds(instruction_sets_here());
  return choice;
}

std::vector<std::uint64_t> primorial_residue_by_fold(std::span<const std::uint64_t> n) {
  return primorial_residue_by_fold(n, fold_choice());
}

std::vector<std::uint64_t> primorial_residue_by_fold(std::span<const std::uint64_t> n,
                                                     const FoldChoice& choice) {
  if (n.size() >= choice.fold52_min_limbs) return primorial_residue_by_fold52(n, choice.lanes52);
  return primorial_residue_by_fold32(n, choice.lanes32);
}

}  // namespace factor
