// Numbers of a given length for timing longfactor against its GMP peer
// (needs GMP): uniform random ones, and rough ones with no prime factor
// below 1,000,000, in turn a prime, a product of two and a product of three
// factors above 1,000,000. Each factor is a prime up to kPrimeDigits digits
// and, beyond, a random number with no factor below 1,000,000 (found by its
// gcd with the primorial), since a search for primes of many thousand digits
// would take hours.
#pragma once

#include <gmp.h>

#include <string>

namespace peer {

inline constexpr unsigned long kPrimeDigits = 1000;

class LongInputs {
 public:
  explicit LongInputs(unsigned long seed) {
    gmp_randinit_mt(state_);
    gmp_randseed_ui(state_, seed);
    mpz_inits(primorial_, low_, span_, t_, g_, nullptr);
    mpz_primorial_ui(primorial_, 999999);
  }
  ~LongInputs() {
    mpz_clears(primorial_, low_, span_, t_, g_, nullptr);
    gmp_randclear(state_);
  }
  LongInputs(const LongInputs&) = delete;
  LongInputs& operator=(const LongInputs&) = delete;

  // x = a uniform number of exactly `digits` digits.
  void random(mpz_t x, unsigned long digits) {
    mpz_ui_pow_ui(low_, 10, digits - 1);
    mpz_mul_ui(span_, low_, 9);
    mpz_urandomm(x, state_, span_);
    mpz_add(x, x, low_);
  }

  // x = the first number from x on with no prime factor below 1,000,000:
  // the next prime for short x, else the next rough one.
  void rough_from(mpz_t x, unsigned long digits) {
    if (digits <= kPrimeDigits) {
      mpz_nextprime(x, x);
      return;
    }
    if (mpz_even_p(x)) mpz_add_ui(x, x, 1);
    for (;;) {
      mpz_gcd(g_, x, primorial_);
      if (mpz_cmp_ui(g_, 1) == 0) return;
      mpz_add_ui(x, x, 2);
    }
  }

  // x = a product of `parts` factors above 1,000,000 with no factor below
  // it, of exactly `digits` digits.
  void rough(mpz_t x, unsigned long digits, unsigned parts) {
    const unsigned long part_digits = digits / parts < 7 ? 7 : digits / parts;
    for (;;) {
      mpz_set_ui(x, 1);
      for (unsigned i = 1; i < parts; ++i) {
        random(t_, part_digits);
        rough_from(t_, part_digits);
        mpz_mul(x, x, t_);
      }
      // The last factor: a random number of `digits` digits divided by the
      // others, then the next rough one from there.
      random(t_, digits);
      mpz_cdiv_q(t_, t_, x);
      if (mpz_cmp_ui(t_, 1000000) <= 0) continue;
      rough_from(t_, mpz_sizeinbase(t_, 10));
      mpz_mul(x, x, t_);
      if (digits_of(x) == digits) return;
    }
  }

  static unsigned long digits_of(const mpz_t x) {
    std::string text(mpz_sizeinbase(x, 10) + 1, '\0');
    mpz_get_str(text.data(), 10, x);
    return std::string(text.c_str()).size();
  }

  // The digits of the i-th number of a file of one kind: random, or rough
  // with i % 3 + 1 factors.
  std::string number(bool rough_kind, unsigned long digits, unsigned long i) {
    mpz_t x;
    mpz_init(x);
    if (rough_kind) {
      rough(x, digits, static_cast<unsigned>(i % 3 + 1));
    } else {
      random(x, digits);
    }
    std::string text(mpz_sizeinbase(x, 10) + 1, '\0');
    mpz_get_str(text.data(), 10, x);
    mpz_clear(x);
    text.resize(std::string(text.c_str()).size());
    return text;
  }

 private:
  gmp_randstate_t state_;
  mpz_t primorial_, low_, span_, t_, g_;
};

}  // namespace peer
