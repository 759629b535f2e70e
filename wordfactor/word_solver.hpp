// The solver of wordfactor: reads numbers until the first 0 and writes the
// prime factorization report of each.
#pragma once

#include <cstdio>

#include "output_stream.hpp"

namespace factor {

// Returns 0 after reading a 0, or writes the error message to err and
// returns 100 at the first item that is not a non-negative number and at
// the end of the input.
int solve_words(std::FILE* in, OutputStream& out, std::FILE* err);

}  // namespace factor
