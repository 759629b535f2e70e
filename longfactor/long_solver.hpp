// The solver of longfactor: reads lines of decimal digits until a line whose
// value is zero and writes the prime factorization report of each.
#pragma once

#include <cstdio>

namespace factor {

// Returns 0 after a line whose value is zero, or 100 after an invalid line
// (for which the error message has been written to err).
int solve_long(std::FILE* in, std::FILE* out, std::FILE* err);

}  // namespace factor
