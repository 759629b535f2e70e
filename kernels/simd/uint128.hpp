// The 128-bit unsigned integer that holds the full product of two 64-bit
// words, for every library of the kernels (simd/ and those below it).
#pragma once

namespace factor {

// A GCC and Clang extension on every 64-bit target we build for.
__extension__ typedef unsigned __int128 uint128;

}  // namespace factor
