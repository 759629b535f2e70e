// Inputs for timing longfactor against its GMP peer at a given length:
//   make_long_inputs random DIGITS COUNT SEED
//   make_long_inputs rough DIGITS COUNT SEED
// writes COUNT numbers of exactly DIGITS digits, one per line, then the
// line 0. random: uniform among the numbers of that length. rough: no
// prime factor below 1,000,000, in turn a prime, a product of two and a
// product of three factors above 1,000,000; each factor is a prime up to
// kPrimeDigits digits and, beyond, a random number with no factor below
// 1,000,000 (found by its gcd with the primorial), since a search for primes
// of many thousand digits would take hours.
#include <gmp.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr unsigned long kPrimeDigits = 1000;

class Maker {
 public:
  explicit Maker(unsigned long seed) {
    gmp_randinit_mt(state_);
    gmp_randseed_ui(state_, seed);
    mpz_inits(primorial_, low_, span_, t_, g_, nullptr);
    mpz_primorial_ui(primorial_, 999999);
  }
  ~Maker() {
    mpz_clears(primorial_, low_, span_, t_, g_, nullptr);
    gmp_randclear(state_);
  }
  Maker(const Maker&) = delete;
  Maker& operator=(const Maker&) = delete;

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

 private:
  gmp_randstate_t state_;
  mpz_t primorial_, low_, span_, t_, g_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fputs("usage: make_long_inputs random|rough DIGITS COUNT SEED\n", stderr);
    return 2;
  }
  const std::string kind = argv[1];
  const unsigned long digits = std::strtoul(argv[2], nullptr, 10);
  const unsigned long count = std::strtoul(argv[3], nullptr, 10);
  if ((kind != "random" && kind != "rough") || digits < 20 || count == 0) {
    std::fputs("make_long_inputs: the kind is random or rough, at least 20 digits\n", stderr);
    return 2;
  }
  Maker maker(std::strtoul(argv[4], nullptr, 10));
  mpz_t x;
  mpz_init(x);
  for (unsigned long i = 0; i < count; ++i) {
    if (kind == "random") {
      maker.random(x, digits);
    } else {
      maker.rough(x, digits, static_cast<unsigned>(i % 3 + 1));
    }
    mpz_out_str(stdout, 10, x);
    std::fputc('\n', stdout);
  }
  std::fputs("0\n", stdout);
  mpz_clear(x);
}
