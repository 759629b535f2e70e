// The primorial's segments reduced modulo a number of a few limbs by a fold
// in 52-bit digits: the segments' digits times the pieces of their
// positions' weights (2^(52 d) mod n, cut into 52-bit pieces), the low and
// the high 52 bits of each product summed apart, over blocks of the digits,
// each block's sum carried into the next block down, and one Montgomery
// reduction at the end. The sums run in AVX-512 IFMA lanes, eight segments
// to a vector, where they are compiled and the processor has them
// (multiword_fold52_x86_avx512.cpp), and in plain 64-bit arithmetic
// elsewhere, with the same exact result. Where the processor has IFMA it
// replaces the fold in 32-bit digits (multiword_fold.hpp): a product of
// 52 x 52 bits does the work of more than three of 32 x 24.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fold_common.hpp"

namespace factor {

// The sizes of n, in limbs, that the fold takes: up to where the vector
// residue (primorial_residue_x86_avx2.hpp) costs the same, about 1,450
// digits (bench/long_bench, BM_ShortByFold against BM_ShortByRemainder).
// The sizes up to 13 limbs are compiled one by one; those above run with
// their size set at run time.
inline constexpr std::size_t kFold52MinLimbs = 2;
inline constexpr std::size_t kFold52MaxLimbs = 75;
// For an odd n of kFold52MinLimbs to kFold52MaxLimbs limbs (least
// significant first, the top limb not zero): the remainders P_s mod n, for
// every segment s, in remainders[s * n.size() .. (s + 1) * n.size()), least
// significant limb first, by the kernels of lanes (kAvx512Ifma, kAvx2Fma
// or kPortable, which runs_here()).
void primorial_remainders_by_fold52(std::span<const std::uint64_t> n,
                                    std::span<std::uint64_t> remainders, FoldLanes lanes);

// For n as above: a value below n, in n.size() limbs, congruent modulo n to
// P times a unit (a power of 2^-64), as primorial_residue_by_fold gives, by
// the kernels of lanes.
std::vector<std::uint64_t> primorial_residue_by_fold52(std::span<const std::uint64_t> n,
                                                       FoldLanes lanes);

namespace fold52_detail {

inline constexpr int kDigitBits = 52;
inline constexpr std::uint64_t kDigitMask = (std::uint64_t{1} << kDigitBits) - 1;
// The positions of a block, whose weights are made once for each n: its
// sums of at most this many terms below 2^52 stay below 2^60, and a digit's
// column of two of them and a carry below 2^64.
inline constexpr std::size_t kPositions = 256;
// The digits of a block's sum S for an n of `bits` bits: S < kPositions
// 2^52 n < 2^(bits + 60), C = ceil((bits + 60) / 52).
constexpr std::size_t carried_digits(std::size_t bits) {
  return (bits + 60 + kDigitBits - 1) / kDigitBits;
}

// The segments' products in 52-bit digits, a row of kPrimorialSegments
// digits for each position (digit j of segment s at j * kPrimorialSegments
// + s, zero above the product's top), 64-byte aligned, for
// primorial_digit52_rows() rows. Made from primorial_limbs() at the first
// call.
const std::uint64_t* primorial_digits52();
std::size_t primorial_digit52_rows();
// The same digits as the bits of doubles (the FMA block's form of them),
// made at the first call.
const std::uint64_t* primorial_digits52_as_doubles();

// The pieces of the weights w_d of a block's positions: piece i (below
// 2^52) of w_d at pieces[d * count + i], for i < count.
struct Weights {
  const std::uint64_t* pieces;
  std::size_t count;
};

// One block of the fold for all segments. Its positions are rows of
// kPrimorialSegments digits below 2^52: [0, rows) from block, then
// [rows, rows + carried_rows) from carried, rows + carried_rows <=
// kPositions. Writes out_rows > count rows of digits below 2^52 to out
// (64-byte aligned, apart from block and carried): the digits of S_s = sum
// over the positions d of digit d of segment s times w_d, for every segment
// s; out_rows digits must hold S.
// This portable form, and its twin in IFMA lanes, give the same digits.
void block_portable(const std::uint64_t* block, std::size_t rows, const std::uint64_t* carried,
                    std::size_t carried_rows, Weights weights, std::uint64_t* out,
                    std::size_t out_rows);

// The weights in the form the FMA block (multiword_fold52_x86_avx2.hpp)
// reads: for positions [0, positions) of weights (digits of 52 bits), the
// count pieces of kFmaPieceBits bits of each, piece i of position d at
// out[d * count + i] as the bits of a double, for weights below
// 2^(kFmaPieceBits count). Smaller pieces than the digits keep the FMA's
// products below 2^103, whose low part then rounds to no bit.
inline constexpr int kFmaPieceBits = 51;
constexpr std::size_t fma_pieces_for(std::size_t bits) {
  return (bits + kFmaPieceBits - 1) / kFmaPieceBits;
}
void fma_pieces(Weights weights, std::size_t positions, std::size_t count, std::uint64_t* out);

// The weights of a block's positions in kWeightChains52 chains of chain positions
// each: for an odd n of k digits (n, below 2^52 each) and minus_inverse =
// -n^-1 mod 2^52, and for each chain c a value w < n whose k digits stand
// at position (c + 1) chain, makes at every position c chain + e, e < chain,
// the digits of w 2^(-52 (chain - e)) mod n, one step w 2^-52 mod n at a
// time; the digits of position d at pieces + d * k. This portable form,
// and its twin in IFMA lanes, give the same digits.
inline constexpr std::size_t kWeightChains52 = 8;
void weights_portable(const std::uint64_t* n, std::size_t k, std::uint64_t minus_inverse,
                      std::size_t chain, std::uint64_t* pieces);

}  // namespace fold52_detail

}  // namespace factor
