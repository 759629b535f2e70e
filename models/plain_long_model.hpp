// Plain model of longfactor: one decimal digit per 32-bit element, least
// significant first, with the digit count beside it, and trial division by
// every integer from 2 to 999,999. Slow and obviously right.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "random_source.hpp"

namespace model {

struct Digits {
  std::vector<std::int32_t> digit;  // grows as needed
  int digit_count = 0;
};

int read(Digits& n, std::FILE* in, std::FILE* err);
int parse(const char* text, Digits& n);
void write(const Digits& n, std::FILE* out);
int modulo(const Digits& n, int divisor);
void divide(Digits& n, int divisor);
int zero(const Digits& n);

// The divisors tried: every integer from 2 to 999,999, or (for long inputs,
// where that is too slow) only the primes among them, which gives the same
// result since a composite never divides what its prime factors left.
const std::vector<int>& all_divisors();
const std::vector<int>& prime_divisors();

// The solver loop with the given divisors.
int solve_long(std::FILE* in, std::FILE* out, std::FILE* err,
               const std::vector<int>& divisors = all_divisors());

int test_max(const Digits& n);
int test(const char* text, const std::vector<int>& divisors = all_divisors());

void generate_long(factor::RandomSource& random, std::FILE* out, std::FILE* err,
                   const std::vector<int>& divisors = all_divisors());

}  // namespace model
