// What the folds of the primorial modulo a number of a few limbs share
// (multiword_fold.hpp, multiword_fold52.hpp, primorial_smoothness.hpp): the
// lanes their sums run in, which n their kernels take, and the one table
// from a count of limbs to the kernel compiled for it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

#include "simd.hpp"

namespace factor {

// The instruction sets a fold's sums run on (simd.hpp): plain 64-bit
// arithmetic, AVX2 (the 32-bit fold), AVX2 with FMA (the 52-bit fold's FMA
// block) and AVX-512 IFMA (the 52-bit fold's blocks and weights).
using FoldLanes = InstructionSet;

namespace fold_detail {

// Whether n is odd, of Min to Max limbs, the top one not zero: what a
// kernel by size takes.
template <std::size_t Min, std::size_t Max>
bool takes(std::span<const std::uint64_t> n) {
  return n.size() >= Min && n.size() <= Max && n[0] % 2 == 1 && n.back() != 0;
}

// The instances Kernel<Min + I>::run, in order.
template <template <std::size_t> class Kernel, std::size_t Min, std::size_t... I>
constexpr auto instances(std::index_sequence<I...>) {
  return std::array{&Kernel<Min + I>::run...};
}

// Kernel<size>::run for a size in [Min, Max], from a table of the
// instances made at compile time: the one switch by size of the kernels
// compiled for each count of limbs. Each Kernel's name must be unique in
// the program: GCC 12 emits by_size as a weak symbol even for a Kernel in
// an unnamed namespace, so that two files' kernels of one name would share
// one instance (the debug build then calls the other file's).
template <template <std::size_t> class Kernel, std::size_t Min, std::size_t Max>
auto by_size(std::size_t size) {
  static_assert(Min >= 1 && Min <= Max);
  constexpr auto kTable = instances<Kernel, Min>(std::make_index_sequence<Max - Min + 1>());
  return kTable[size - Min];
}

}  // namespace fold_detail

}  // namespace factor
