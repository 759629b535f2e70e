// The peer that GMP gives, where libgmp is installed: the remainder of the
// product of the odd primes below 1,000,000 by a number (mpz_mod), and the
// gcd with it (mpz_gcd), which tells whether a prime below 1,000,000 divides
// the number. The programs never link GMP; only these benchmarks do.
#pragma once

#include <gmp.h>

#include <string>

#include "plain_word_model.hpp"

namespace peer {

class GmpPrimorial {
 public:
  GmpPrimorial() {
    mpz_init_set_ui(product_, 1);
    mpz_inits(remainder_, gcd_, number_, nullptr);
    for (const int p : model::primes()) {
      if (p != 2) mpz_mul_ui(product_, product_, static_cast<unsigned long>(p));
    }
  }
  ~GmpPrimorial() { mpz_clears(product_, remainder_, gcd_, number_, nullptr); }
  GmpPrimorial(const GmpPrimorial&) = delete;
  GmpPrimorial& operator=(const GmpPrimorial&) = delete;

  void set(const std::string& digits) { mpz_set_str(number_, digits.c_str(), 10); }
  // Whether an odd prime below 1,000,000 divides the number that set() gave.
  bool has_small_factor() {
    mpz_mod(remainder_, product_, number_);
    mpz_gcd(gcd_, number_, remainder_);
    return mpz_cmp_ui(gcd_, 1) != 0;
  }

 private:
  mpz_t product_, remainder_, gcd_, number_;
};

}  // namespace peer
