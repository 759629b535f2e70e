// The generator of longfactor: 1 to 5 random numbers of 12 to 98 digits,
// each kept only when all its prime factors lie below 1,000,000, then the
// line "0", with a progress trail on the error stream.
#pragma once

#include <cstdio>

#include "random_source.hpp"

namespace factor {

// Draws, in this order: the count of numbers (1 to 5); then for every
// attempt its length (12 to 98), its first digit (1 to 9) and its further
// digits (0 to 9) from left to right. Writes "." to err before testing each
// attempt and the 1-based ordinal after each accepted number, flushing err
// after each; writes the accepted numbers and "0" to out.
void generate_long(RandomSource& random, std::FILE* out, std::FILE* err);

}  // namespace factor
