// The one switch for processor-specific code, one macro for each
// instruction set, and the one list of the instruction sets that kernels
// are written for (InstructionSet), with whether each runs here.
// FACTOR_X86_SIMD is 1 where x86 vector code compiles: an
// x86-64 target, GCC or Clang (for their target attributes and processor
// check), and a build without FACTOR_PORTABLE; or any target in the
// emulated build (FACTOR_EMULATE_SIMD, set by CMake), where the same files
// compile against software intrinsics (emulated_intrinsics.hpp) and always
// run, so that their tests run on every processor. 0 elsewhere, where only
// the portable kernels exist. Within it, FACTOR_X86_AVX2 gates the AVX2
// kernels (the *_x86_avx2.cpp files, some of which also use FMA) and
// FACTOR_X86_AVX512 the AVX-512 ones (the *_x86_avx512.cpp files), the
// latter left out by FACTOR_NO_X86_AVX512 (CMake's FACTOR_X86_AVX512=OFF,
// which leaves a processor with AVX-512, or the emulated build, the AVX2
// kernels, to measure and test them). Whether they run is then asked of the
// processor, once for each instruction set.
//
// To add an instruction set (docs/kernels.md, "Adding an instruction set",
// has the steps in full): its macro below, its entry in InstructionSet and
// its question to the processor in runs_here(); its kernels in files of
// their own named *_ISA.cpp beside their portable twins, compiled under the
// macro; the dispatch that picks them (fold/fold_dispatch.cpp for the folds)
// given the set as a parameter, so that each processor's choice is tested
// on any; and its build in the emulated preset.
#pragma once

#include <iterator>

#if FACTOR_EMULATE_SIMD && FACTOR_PORTABLE
#error "FACTOR_EMULATE_SIMD and FACTOR_PORTABLE exclude each other"
#endif

#if FACTOR_EMULATE_SIMD
#define FACTOR_X86_SIMD 1
// No target attributes: the software intrinsics are plain code.
#define FACTOR_TARGET(isa)
#elif defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !FACTOR_PORTABLE
#define FACTOR_X86_SIMD 1
// The instruction sets a vector kernel's function is compiled for.
#define FACTOR_TARGET(isa) __attribute__((target(isa)))
#else
#define FACTOR_X86_SIMD 0
#endif

#if FACTOR_X86_SIMD
#define FACTOR_X86_AVX2 1
#else
#define FACTOR_X86_AVX2 0
#endif

#if FACTOR_X86_SIMD && !FACTOR_NO_X86_AVX512
#define FACTOR_X86_AVX512 1
#else
#define FACTOR_X86_AVX512 0
#endif

namespace factor {

// Whether the AVX2 kernels are compiled in and can run here: the processor
// has AVX2 and the operating system saves its registers (always, where they
// are emulated). Asked at the first call; every later call returns the same
// answer.
inline bool x86_avx2_available() {
#if FACTOR_EMULATE_SIMD
  return true;
#elif FACTOR_X86_AVX2
  static const bool available = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return available;
#else
  return false;
#endif
}

// Whether the AVX2 kernels that also use FMA's fused multiply-add of
// doubles can run here: x86_avx2_available() and the processor has FMA
// (always, where they are emulated).
inline bool x86_avx2_fma_available() {
#if FACTOR_EMULATE_SIMD
  return true;
#elif FACTOR_X86_AVX2
  static const bool available = [] {
    __builtin_cpu_init();
    return x86_avx2_available() && __builtin_cpu_supports("fma") != 0;
  }();
  return available;
#else
  return false;
#endif
}

// Whether the AVX-512 IFMA kernels (52-bit multiply-add, with AVX-512F's
// 512-bit registers) are compiled in and can run here: the processor has
// both and the operating system saves the 512-bit registers (which the
// compiler's processor check asks of it too); always, where they are
// emulated.
inline bool x86_avx512ifma_available() {
#if FACTOR_X86_AVX512 && FACTOR_EMULATE_SIMD
  return true;
#elif FACTOR_X86_AVX512
  static const bool available = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512ifma") != 0;
  }();
  return available;
#else
  return false;
#endif
}

// The instruction sets that kernels are written for: plain 64-bit
// arithmetic (every kernel's portable twin), AVX2, AVX2 with FMA's fused
// multiply-add of doubles, and AVX-512 IFMA (52-bit multiply-add in
// 512-bit registers).
enum class InstructionSet { kPortable, kAvx2, kAvx2Fma, kAvx512Ifma };
inline constexpr InstructionSet kInstructionSets[] = {
    InstructionSet::kPortable, InstructionSet::kAvx2, InstructionSet::kAvx2Fma,
    InstructionSet::kAvx512Ifma};

// Whether the kernels of set are compiled in and the processor has them.
inline bool runs_here(InstructionSet set) {
  switch (set) {
    case InstructionSet::kAvx2:
      return x86_avx2_available();
    case InstructionSet::kAvx2Fma:
      return x86_avx2_fma_available();
    case InstructionSet::kAvx512Ifma:
      return x86_avx512ifma_available();
    case InstructionSet::kPortable:
      break;
  }
  return true;
}

// A set of instruction sets, such as those that run on a processor (the
// portable one always among them): what a dispatch takes as its parameter,
// so that its choice for any processor is testable on this one.
class InstructionSets {
 public:
  constexpr InstructionSets() = default;  // the portable set alone
  constexpr InstructionSets with(InstructionSet set) const { return of_bits(bits_ | bit(set)); }
  constexpr bool has(InstructionSet set) const { return (bits_ & bit(set)) != 0; }
  // The set whose bits (1 << InstructionSet) are bits, with the portable
  // one; of_bits(0) to of_bits(kSubsets - 1) are all of them.
  static constexpr InstructionSets of_bits(unsigned bits) {
    InstructionSets sets;
    sets.bits_ |= bits;
    return sets;
  }
  static constexpr unsigned kSubsets = 1U << std::size(kInstructionSets);

 private:
  static constexpr unsigned bit(InstructionSet set) { return 1U << static_cast<unsigned>(set); }
  unsigned bits_ = bit(InstructionSet::kPortable);
};

// The instruction sets whose kernels run here, asked of the processor once.
inline InstructionSets instruction_sets_here() {
  static const InstructionSets here = [] {
    InstructionSets sets;
    for (const InstructionSet set : kInstructionSets) {
      if (runs_here(set)) sets = sets.with(set);
    }
    return sets;
  }();
  return here;
}

}  // namespace factor
