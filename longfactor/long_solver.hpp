// The solver of longfactor: reads lines of decimal digits until a line whose
// value is zero and writes the prime factorization report of each.
#pragma once

#include <cstdio>

#include "output_stream.hpp"

namespace factor {

// Returns 0 after a line whose value is zero, or 100 after an invalid line
// (for which the error message has been written to err).
int solve_long(std::FILE* in, OutputStream& out, std::FILE* err);

}  // namespace factor
