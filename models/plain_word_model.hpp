// Plain model of wordfactor: the sieve, the full walk over the prime table
// and the solver loop, the straightforward way, with scanf's "%lld" and
// printf. Slow and obviously right; the fast code is compared against it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

namespace model {

// Sieve of 1,000,000 flags, crossing out from 2p for p = 2..999.
std::vector<int> build_prime_table();

// That table, built once and kept: the plain prime list of every test,
// benchmark and fuzz target.
const std::vector<int>& primes();

struct Factor {
  int prime;
  int exponent;
};

// The full walk over the table for n >= 2: appends the factors found and
// returns what is left.
long long walk(long long n, const std::vector<int>& primes, std::vector<Factor>& factors);

// The same walk in unsigned 64-bit arithmetic, for any n >= 2 up to
// 2^64 - 1: the walk that the long solver's one-word numbers take.
std::uint64_t walk_unsigned(std::uint64_t n, const std::vector<int>& primes,
                            std::vector<Factor>& factors);

// Whether n is prime, by trial division by every odd number up to its
// square root; for test inputs up to about 2^40.
bool is_prime(std::uint64_t n);

// Writes the report of n >= 1 with the full walk over the table.
void write_word_report(std::FILE* out, long long n, const std::vector<int>& primes);

// The solver loop: "%lld" reads until 0, an invalid item, or the end.
int solve_words(std::FILE* in, std::FILE* out, std::FILE* err);

}  // namespace model
