// The generator of wordfactor: a random instance of 1 to 15 numbers, each a
// product of two to six primes below 1,000,000, then the line "0".
#pragma once

#include <cstdio>

#include "random_source.hpp"

namespace factor {

// Writes the instance to out, drawing from random in a fixed order: the
// count of numbers; then for each number its multiplication limit, its
// first factor, and one draw per multiplication.
void generate_words(RandomSource& random, std::FILE* out);

}  // namespace factor
