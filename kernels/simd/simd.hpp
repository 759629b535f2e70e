// The one switch for processor-specific code, one macro for each
// instruction set. FACTOR_X86_SIMD is 1 where x86 vector code compiles: an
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
#pragma once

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

}  // namespace factor
