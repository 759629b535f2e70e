// The fold's block sums (multiword_fold.hpp) in AVX2 lanes: the x86 twin of
// fold_detail::block_sums_portable, compiled where simd.hpp's
// FACTOR_X86_AVX2 is 1.
#pragma once

#include <cstddef>
#include <cstdint>

#include "multiword_fold.hpp"
#include "simd.hpp"

#if FACTOR_X86_AVX2
namespace factor::fold_detail {

// block_sums_portable's sums, for a block 32-byte aligned, where
// x86_avx2_available().
void block_sums_avx2(const std::uint64_t* block, std::size_t rows, const std::uint64_t* pieces,
                     std::size_t count, std::uint64_t* sums);

}  // namespace factor::fold_detail
#endif
