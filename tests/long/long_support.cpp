// The helpers of longfactor's tests (long_support.hpp).
#include "long_support.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <iterator>

#include "deadline.hpp"
#include "decimal_product.hpp"
#include "limb_product.hpp"
#include "long_solver.hpp"
#include "long_trial_division.hpp"
#include "plain_long_model.hpp"
#include "plain_word_model.hpp"
#include "prime_groups.hpp"
#include "prime_table.hpp"
#include "smoothness.hpp"

namespace long_testing {

using factor::DecimalNumber;
using testing_support::capture;
using testing_support::Captured;

std::string written(const DecimalNumber& n) { return std::string(n.digits()); }

std::string written(const model::Digits& n) {
  std::string s;
  for (int i = n.digit_count - 1; i >= 0; --i) s += static_cast<char>('0' + n.digit[i]);
  return s;
}

DecimalNumber parsed(const std::string& text) {
  DecimalNumber n;
  EXPECT_EQ(n.parse(text.c_str()), 0) << text;
  return n;
}

// 10^zeros in decimal.
std::string power_of_ten(std::size_t zeros) {
  std::string s(zeros + 1, '0');
  s[0] = '1';
  return s;
}

// p^k in decimal.
std::string power(std::uint64_t p, int k) {
  std::string s = "1";
  for (int i = 0; i < k; ++i) s = factor::decimal_product(s, p);
  return s;
}

// 2^k in decimal, and 2^k plus or minus one: its last digit is 2, 4, 6 or 8
// for k >= 1, so neither borrows nor carries.
std::string power_of_two(int k, int plus) {
  std::string s = "1";
  for (int i = 0; i < k; ++i) s = factor::decimal_product(s, 2);
  s.back() = static_cast<char>(s.back() + plus);
  return s;
}

// Whether a < b, for decimals without leading zeros.
bool less(const std::string& a, const std::string& b) {
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// The largest power of p below 2^bits, in decimal.
std::string largest_power_below(std::uint64_t p, int bits) {
  const std::string bound = power_of_two(bits, 0);
  std::string power = "1";
  while (less(factor::decimal_product(power, p), bound)) power = factor::decimal_product(power, p);
  return power;
}

// The least exponent k with p^k >= 2^bits.
std::uint64_t exponent_reaching(std::uint64_t p, int bits) {
  const std::string bound = power_of_two(bits, 0);
  std::string power = "1";
  std::uint64_t k = 0;
  for (; less(power, bound); ++k) power = factor::decimal_product(power, p);
  return k;
}

std::string random_digits(std::mt19937_64& random, std::size_t length, bool leading_zero_ok) {
  std::string s;
  for (std::size_t i = 0; i < length; ++i) {
    s += static_cast<char>('0' + random() % 10);
  }
  if (!leading_zero_ok && s[0] == '0') s[0] = '1';
  return s;
}
// The solver under a time limit of its own: from 136 digits on it takes a
// gcd, which a fault can make endless.
Captured fast_solve(const std::string& input) {
  return testing_support::within_limit("solve_long", [&] {
    return capture(input, testing_support::through_stream(factor::solve_long));
  });
}
Captured plain_solve(const std::string& input, const std::vector<int>& divisors) {
  return capture(input, [&](std::FILE* in, std::FILE* out, std::FILE* err) {
    return model::solve_long(in, out, err, divisors);
  });
}
const std::vector<int>& primes() { return model::prime_divisors(); }

// Random numbers of 1 to 300 digits; smooth products of small primes and of
// the largest primes below 1,000,000, where every factor must be found with
// its exponent; and such products times primes just above 1,000,000 or
// large ones, which must stay as the cofactor.
std::vector<std::string> long_inputs() {
  std::mt19937_64 random(2026);
  std::vector<std::string> inputs;
  inputs.reserve(60 + 3 * 60);
  for (int i = 0; i < 60; ++i)
    inputs.push_back(random_digits(random, 1 + random() % 300, i % 7 == 0));
  const std::uint64_t large[] = {1000003, 1000033, 1000037, 2147483647, 18446744073709551557ULL};
  for (int i = 0; i < 60; ++i) {
    std::string product = "1";
    const int count = 1 + static_cast<int>(random() % 40);
    for (int k = 0; k < count; ++k) {
      const auto p = static_cast<std::uint64_t>(
          i % 3 == 0 ? primes()[random() % 40] : primes()[primes().size() - 1 - random() % 2000]);
      product = factor::decimal_product(product, p);
    }
    inputs.push_back(product);
    inputs.push_back(factor::decimal_product(product, large[random() % std::size(large)]));
    inputs.push_back(factor::decimal_product(factor::decimal_product(product, large[random() % 3]),
                                             large[random() % 3]));
  }
  // From 8 limbs (136 digits) on the primorial's remainder takes over
  // above the smallest primes: random numbers, and products of primes from
  // 10,271 up (several per gcd, some squared) with a large factor.
  for (int i = 0; i < 6; ++i) {
    inputs.push_back(random_digits(random, 136 + random() % 500, false));
    std::string product = random_digits(random, 136 + random() % 300, false);
    for (int k = 0; k < 1 + i % 3; ++k) {
      const auto p =
          static_cast<std::uint64_t>(primes()[1258 + random() % (primes().size() - 1258)]);
      product = factor::decimal_product(product, i % 2 == 0 ? p * p : p);
    }
    inputs.push_back(product);
  }
  return inputs;
}

// Natural::gcd under a time limit of its own.
factor::Natural bounded_gcd(const factor::Natural& odd, const factor::Natural& other) {
  return testing_support::within_limit("Natural::gcd",
                                       [&] { return factor::Natural::gcd(odd, other); });
}

// trial_divide_long under a time limit of its own: from two limbs on it
// takes a gcd.
factor::Natural bounded_trial_division(const factor::Natural& n,
                                       std::vector<factor::PrimePower>& factors) {
  return testing_support::within_limit("trial_divide_long",
                                       [&] { return factor::trial_divide_long(n, factors); });
}

// A number's factors, ascending, multiplied out in decimal.
std::string product_of(const std::vector<factor::PrimePower>& factors) {
  std::string n = "1";
  for (const factor::PrimePower& f : factors) {
    for (std::uint64_t k = 0; k < f.exponent; ++k) n = factor::decimal_product(n, f.prime);
  }
  return n;
}

std::uint32_t first_prime_of_group(std::size_t g) {
  return factor::build_prime_table()[factor::prime_groups()[g].first];
}
std::uint32_t last_prime_of_group(std::size_t g) {
  const factor::PrimeGroup& group = factor::prime_groups()[g];
  return factor::build_prime_table()[group.first + group.count - 1];
}

// Numbers whose smallest primes' batches stop at group b, leaving q^2 of one
// word, q the first prime of group b, for the word kernel to resume on: a
// power of the last prime of the batch before b times q^2. With
// start_limbs 8 (the primorial's remainder's way) the batches are of twelve
// groups while the number has more than six limbs, then of eight: a large
// power of a prime from a batch of twelve, a power of about two limbs of one
// from the batch of eight just before b (unless b ends a batch of twelve),
// and q^2. With start_limbs 2 (the generator's criterion) the batches are of
// eight: a power of two limbs or more. Every boundary where the batches can
// stop, up to the end of the smallest primes' groups.
std::vector<std::vector<factor::PrimePower>> resume_cases(int start_limbs) {
  std::vector<std::vector<factor::PrimePower>> cases;
  const auto q_squared = [](std::size_t b) {
    return factor::PrimePower{first_prime_of_group(b), 2};
  };
  const auto power_reaching = [](std::size_t g, int bits) {
    const std::uint32_t p = last_prime_of_group(g);
    return factor::PrimePower{p, exponent_reaching(p, bits)};
  };
  if (start_limbs == 8) {
    for (std::size_t wide = 12; wide <= factor::kSmallGroups; wide += 12) {
      for (std::size_t b = wide; b <= factor::kSmallGroups; b += 8) {
        std::vector<factor::PrimePower> f = {power_reaching(wide - 1, 64 * 7)};
        if (b > wide) f.push_back(power_reaching(b - 1, 64));
        f.push_back(q_squared(b));
        cases.push_back(f);
      }
    }
  } else {
    for (std::size_t b = 8; b <= factor::kSmallGroups; b += 8) {
      for (const int bits : {64, 64 * 5})
        cases.push_back({power_reaching(b - 1, bits), q_squared(b)});
    }
  }
  return cases;
}

// factor::test under a time limit of its own: on long numbers it takes a gcd.
int bounded_test(const std::string& text) {
  return testing_support::within_limit("test", [&] { return factor::test(text.c_str()); });
}

std::vector<std::uint64_t> odd_with_bits(std::mt19937_64& random, std::size_t bits) {
  std::vector<std::uint64_t> n((bits + 63) / 64);
  for (std::uint64_t& limb : n) limb = random();
  const std::size_t top = bits - 64 * (n.size() - 1);  // 1 to 64
  if (top < 64) n.back() &= (std::uint64_t{1} << top) - 1;
  n.back() |= std::uint64_t{1} << (top - 1);
  n[0] |= 1;
  return n;
}

factor::Natural times(const factor::Natural& n, std::uint64_t factor) {
  std::vector<std::uint64_t> limbs(n.limbs().begin(), n.limbs().end());
  factor::multiply_limbs(limbs, factor);
  return factor::Natural::from_limbs(limbs);
}

std::size_t bit_length(const factor::Natural& n) {
  return 64 * n.size() - static_cast<std::size_t>(std::countl_zero(n.limbs().back()));
}

}  // namespace long_testing
