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

#include "multiword_fold52.hpp"
#include "primorial.hpp"

namespace factor {

// The sizes of n, in limbs, that the fold takes.
inline constexpr std::size_t kFoldMinLimbs = 2;
inline constexpr std::size_t kFoldMaxLimbs = 13;

// For an odd n of kFoldMinLimbs to kFoldMaxLimbs limbs (least significant
// first, the top limb not zero): P_s mod n exactly, for every segment s, in
// residues[s * n.size() .. (s + 1) * n.size()), least significant limb
// first. The sums run in AVX2 lanes (multiword_fold_x86_avx2.hpp) where
// they are compiled and the processor has them, else in plain arithmetic,
// which is slower than the ways the fold replaces: the callers take the
// fold only where x86_avx2_available().
void primorial_residues_by_fold(std::span<const std::uint64_t> n,
                                std::span<std::uint64_t> residues);

// The same with the portable sums, on every processor.
void primorial_residues_by_portable_fold(std::span<const std::uint64_t> n,
                                         std::span<std::uint64_t> residues);

// For an odd n of kFoldMinLimbs to kFold52MaxLimbs limbs (the top limb not
// zero): a value below n, in n.size() limbs, congruent modulo n to P times
// a unit (a power of 2^-64), so that gcd(n, it) is the product of the odd
// primes below 1,000,000 that divide n, each once, and n divides P^e
// exactly when it divides its e-th power. The one dispatch of the folds:
// the fold in 52-bit digits (multiword_fold52.hpp) where the processor has
// AVX-512 IFMA or n is longer than kFoldMaxLimbs, else this one.
std::vector<std::uint64_t> primorial_residue_by_fold(std::span<const std::uint64_t> n);

// The same by this fold, in 32-bit digits, for n as above, on every
// processor.
std::vector<std::uint64_t> primorial_residue_by_fold32(std::span<const std::uint64_t> n);

namespace fold_detail {

// The sums of one block, for rows [0, rows) of block (kPrimorialSegments
// limbs a row, two 32-bit digits a limb, the low one first) and the pieces
// of the weights (pieces[d * count + i]: piece i, of kPieceBits bits, of the
// weight of digit position d): sums[i * kPrimorialSegments + s] is the sum
// over the positions d of segment s's digit d times piece i of weight d.
// This portable form, and its twin in AVX2 lanes, give the same sums.
inline constexpr int kPieceBits = 24;
inline constexpr std::size_t kBlockRows = 128;
void block_sums_portable(const std::uint64_t* block, std::size_t rows, const std::uint64_t* pieces,
                         std::size_t count, std::uint64_t* sums);

}  // namespace fold_detail

}  // namespace factor
