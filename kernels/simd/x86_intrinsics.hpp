// The x86 vector intrinsics of the *_x86_avx2.cpp and *_x86_avx512.cpp
// files: the compiler's own, or in the emulated build (FACTOR_EMULATE_SIMD)
// their software forms, which compile and run on every target.
#pragma once

#include "simd.hpp"

#if FACTOR_EMULATE_SIMD
#include "emulated_intrinsics.hpp"
#elif FACTOR_X86_SIMD
#include <immintrin.h>
#endif
