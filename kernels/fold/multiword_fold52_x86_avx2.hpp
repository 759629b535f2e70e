// The block of the fold in 52-bit digits (multiword_fold52.hpp) by
// double-precision FMA in AVX2 lanes: the x86 twin of
// fold52_detail::block_portable where the processor has AVX2 and FMA but
// no IFMA, compiled where simd.hpp's FACTOR_X86_AVX2 is 1.
#pragma once

#include <cstddef>
#include <cstdint>

#include "multiword_fold52.hpp"
#include "simd.hpp"

#if FACTOR_X86_AVX2
namespace factor::fold52_detail {

// block_portable's digits, for the block's digits as the bits of doubles
// (as primorial_digits52_as_doubles holds them; the carried digits as
// integers), the weights in the form fma_pieces makes of them
// (weights.count pieces of kFmaPieceBits bits a position, as doubles), and
// block and carried 32-byte aligned, where x86_avx2_fma_available().
void block_avx2fma(const std::uint64_t* block, std::size_t rows, const std::uint64_t* carried,
                   std::size_t carried_rows, Weights weights, std::uint64_t* out,
                   std::size_t out_rows);

// fma_pieces' pieces by AVX2's shifts, four to a vector, where
// x86_avx2_fma_available().
void fma_pieces_avx2(Weights weights, std::size_t positions, std::size_t count, std::uint64_t* out);

}  // namespace factor::fold52_detail
#endif
