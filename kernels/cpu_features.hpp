// What the processor offers beyond the baseline of its architecture, asked
// once at run time, for the kernels that have a vector form beside their
// portable one.
#pragma once

namespace factor {

// Whether the AVX2 kernels can run: an x86-64 processor with AVX2 (and an
// operating system that saves its registers), built with GCC or Clang.
bool cpu_has_avx2();

}  // namespace factor
