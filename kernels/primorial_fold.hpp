// The primorial's segments reduced modulo one word by a vector fold, where
// the processor has the vector multiplications for it (AVX2 on x86-64).
#pragma once

#include <array>
#include <cstdint>

#include "primorial.hpp"

namespace factor {

// Whether primorial_residues_by_fold() can run here: checked once, at the
// first call.
bool primorial_fold_available();

// For an odd n > 1 with inverse n^-1 mod 2^64, where primorial_fold_available():
// c_s = P_s mod n exactly, for every segment s.
std::array<std::uint64_t, kPrimorialSegments> primorial_residues_by_fold(std::uint64_t n,
                                                                         std::uint64_t inverse);

}  // namespace factor
