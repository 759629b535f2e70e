// The primorial's segments reduced modulo a number of a few limbs by a fold:
// sums of 32 x 24-bit products over blocks of the segments' digits, each
// block's sum carried into the next block, and one Montgomery reduction at
// the end. The sums run in AVX2 lanes where they are compiled and the
// processor has them (multiword_fold_x86_avx2.cpp), and in plain 64-bit
// arithmetic elsewhere, with the same exact result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fold_common.hpp"
#include "primorial.hpp"

namespace factor {

// The sizes of n, in limbs, that the fold takes.
inline constexpr std::size_t kFold32MinLimbs = 2;
inline constexpr std::size_t kFold32MaxLimbs = 13;

// For an odd n of kFold32MinLimbs to kFold32MaxLimbs limbs (least
// significant first, the top limb not zero): the remainders P_s mod n, for
// every segment s, in remainders[s * n.size() .. (s + 1) * n.size()), least
// significant limb first, by the sums in lanes (kAvx2 or kPortable, which
// runs_here()). The portable sums are slower than the ways the fold
// replaces: the dispatch (fold_dispatch.hpp) takes the fold only where the
// processor has AVX2.
void primorial_remainders_by_fold32(std::span<const std::uint64_t> n,
                                    std::span<std::uint64_t> remainders, FoldLanes lanes);

// For n as above: a value below n, in n.size() limbs, congruent modulo n to
// P times a unit, as primorial_residue_by_fold gives, by the sums in lanes.
std::vector<std::uint64_t> primorial_residue_by_fold32(std::span<const std::uint64_t> n,
                                                       FoldLanes lanes);

namespace fold_detail {

// The sums of one block, for rows [0, rows) of block (kPrimorialSegments
// limbs a row, two 32-bit digits a limb, the low one first) and the pieces
// of the weights (pieces[d * count + i]: piece i, of kPieceBits32 bits, of the
// weight of digit position d): sums[i * kPrimorialSegments + s] is the sum
// over the positions d of segment s's digit d times piece i of weight d.
// This portable form, and its twin in AVX2 lanes, give the same sums.
inline constexpr int kPieceBits32 = 24;
inline constexpr std::size_t kBlockRows = 128;
void block_sums_portable(const std::uint64_t* block, std::size_t rows, const std::uint64_t* pieces,
                         std::size_t count, std::uint64_t* sums);

}  // namespace fold_detail

}  // namespace factor
