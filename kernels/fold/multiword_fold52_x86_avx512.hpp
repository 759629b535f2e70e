// The block and the weights of the fold in 52-bit digits
// (multiword_fold52.hpp) in AVX-512 IFMA lanes: the x86 twins of
// fold52_detail::block_portable and weights_portable, compiled where
// simd.hpp's FACTOR_X86_AVX512 is 1.
#pragma once

#include <cstddef>
#include <cstdint>

#include "multiword_fold52.hpp"
#include "simd.hpp"

#if FACTOR_X86_AVX512
namespace factor::fold52_detail {

// block_portable's digits, for block, carried and out 64-byte aligned and
// out apart from the others (a later pass still reads carried), where
// x86_avx512ifma_available().
void block_avx512ifma(const std::uint64_t* block, std::size_t rows, const std::uint64_t* carried,
                      std::size_t carried_rows, Weights weights, std::uint64_t* out,
                      std::size_t out_rows);

// weights_portable's digits, one chain in each lane, where
// x86_avx512ifma_available().
void weights_avx512ifma(const std::uint64_t* n, std::size_t k, std::uint64_t minus_inverse,
                        std::size_t chain, std::uint64_t* pieces);

}  // namespace factor::fold52_detail
#endif
