// The long trial division's way for very long numbers where the program is
// built with GMP: one gcd with the whole primorial by GMP's subquadratic
// gcd, then only the gcd's primes, each removed with its whole exponent by
// mpz_remove (repeated squaring of the prime, no division per unit).
#include <cassert>

#include "long_trial_division.hpp"
#include "primorial_digits.hpp"
#include "word_trial_division.hpp"

namespace factor {
namespace {

// P, the product of the odd primes below 1,000,000, from its 26-bit digits
// made at build time: made on first use in linear time, and kept.
mpz_srcptr primorial() {
  static const Natural product = [] {
    Natural p;
    const std::span<const std::uint32_t> digits = primorial_digits();
    mpz_import(p.get(), digits.size(), -1, sizeof(std::uint32_t), 0, 32 - kPrimorialDigitBits,
               digits.data());
    return p;
  }();
  return product.get();
}

}  // namespace

// d = gcd(n, P) is the product of the odd primes below 1,000,000 that divide
// n, each once; removing each of them with its full exponent, in ascending
// order, leaves what dividing by every integer below 1,000,000 leaves.
Natural trial_divide_long_by_gcd(Natural n, std::vector<PrimePower>& factors) {
  if (n.size() <= 1) return Natural(trial_divide_word(n.low(), 0, factors));
  if (const std::uint64_t twos = n.strip_twos(); twos != 0) factors.push_back({2, twos});
  if (n.size() <= 1) return Natural(trial_divide_word(n.low(), 1, factors));
  const mpz_srcptr p = primorial();
  Natural d;
  if (mpz_size(n.get()) > mpz_size(p)) {
    mpz_tdiv_r(d.get(), n.get(), p);
    mpz_gcd(d.get(), p, d.get());
  } else {
    mpz_gcd(d.get(), n.get(), p);
  }
  if (mpz_cmp_ui(d.get(), 1) == 0) return n;
  std::vector<PrimePower> primes_of_d;
  [[maybe_unused]] const Natural rest = trial_divide_long_by_groups(std::move(d), primes_of_d);
  assert(rest.size() == 1 && rest.low() == 1);
  Natural prime;
  for (const PrimePower& factor : primes_of_d) {
    mpz_set_ui(prime.get(), factor.prime);
    factors.push_back({factor.prime, mpz_remove(n.get(), n.get(), prime.get())});
  }
  return n;
}

}  // namespace factor
