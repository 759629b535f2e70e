// What longfactor's tests share: decimal texts of known values, the solvers
// captured in memory (the fast one under a time limit), the kernels that
// take a gcd under time limits of their own, and the inputs that several
// units are checked on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "decimal_number.hpp"
#include "natural.hpp"
#include "plain_long_model.hpp"
#include "prime_power.hpp"
#include "simd.hpp"
#include "stream_capture.hpp"

namespace long_testing {

std::string written(const factor::DecimalNumber& n);
std::string written(const model::Digits& n);
// The number that text's leading digits make; fails the test when none.
factor::DecimalNumber parsed(const std::string& text);

// 10^zeros in decimal.
std::string power_of_ten(std::size_t zeros);
// p^k in decimal.
std::string power(std::uint64_t p, int k);
// 2^k in decimal, and 2^k plus or minus one: its last digit is 2, 4, 6 or 8
// for k >= 1, so neither borrows nor carries.
std::string power_of_two(int k, int plus);
// Whether a < b, for decimals without leading zeros.
bool less(const std::string& a, const std::string& b);
// The largest power of p below 2^bits, in decimal.
std::string largest_power_below(std::uint64_t p, int bits);
// The least exponent k with p^k >= 2^bits.
std::uint64_t exponent_reaching(std::uint64_t p, int bits);
std::string random_digits(std::mt19937_64& random, std::size_t length, bool leading_zero_ok);

// The fast solver, under a time limit of its own: from 136 digits on it
// takes a gcd, which a fault can make endless.
testing_support::Captured fast_solve(const std::string& input);
// The digit model's solver with the given divisors.
testing_support::Captured plain_solve(const std::string& input,
                                      const std::vector<int>& divisors = model::all_divisors());

// The primes below 1,000,000, as the models take them.
const std::vector<int>& primes();

// Random numbers of 1 to 300 digits, smooth products and such products
// times primes above 1,000,000, and numbers from 136 digits for the
// primorial's remainder (see the source).
std::vector<std::string> long_inputs();

// Natural::gcd, trial_divide_long and test, each under a time limit of its
// own: they take a gcd.
factor::Natural bounded_gcd(const factor::Natural& odd, const factor::Natural& other);
factor::Natural bounded_trial_division(const factor::Natural& n,
                                       std::vector<factor::PrimePower>& factors);
int bounded_test(const std::string& text);

// A random odd number of exactly `bits` bits (bits >= 1), in limbs.
std::vector<std::uint64_t> odd_with_bits(std::mt19937_64& random, std::size_t bits);
// n times a word.
factor::Natural times(const factor::Natural& n, std::uint64_t factor);
// The bits of n > 0.
std::size_t bit_length(const factor::Natural& n);

// A number's factors, ascending, multiplied out in decimal.
std::string product_of(const std::vector<factor::PrimePower>& factors);

// Numbers whose smallest primes' batches stop at a given group and leave a
// word for the word kernel to resume on, at every boundary (see the
// source): start_limbs 8 for the primorial's remainder's way, 2 for the
// generator's criterion.
std::vector<std::vector<factor::PrimePower>> resume_cases(int start_limbs);

// Why a test of a vector kernel skips: it cannot run its subject here.
#if FACTOR_X86_AVX512
inline constexpr const char* kNoIfma =
    "the processor has no AVX-512 IFMA: the emulated build (FACTOR_EMULATE_SIMD) runs this kernel";
#elif FACTOR_X86_SIMD
inline constexpr const char* kNoAvx512Kernels =
    "this build leaves the AVX-512 kernels out (FACTOR_X86_AVX512=OFF)";
#endif
#if FACTOR_X86_AVX2
inline constexpr const char* kNoFma =
    "the processor has no AVX2 and FMA: the emulated build (FACTOR_EMULATE_SIMD) runs this kernel";
#else
inline constexpr const char* kNoVectorKernels =
    "this build has no vector kernels (portable or not x86-64; FACTOR_EMULATE_SIMD has them)";
#endif

}  // namespace long_testing
