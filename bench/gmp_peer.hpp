// The peers that GMP gives, where libgmp is installed:
//   - GmpPrimorial: the remainder of the product of the odd primes below
//     1,000,000 by a number (mpz_mod) and the gcd with it (mpz_gcd), which
//     tells whether a prime below 1,000,000 divides the number;
//   - GmpFactorizer: the whole report of a long number the straightforward
//     GMP way: mpz_set_str, g = mpz_gcd(n, P) with P the product of all
//     primes below 1,000,000, the primes of g found by trial division of g
//     (g is short for nearly every number), each removed from n with
//     mpz_remove, and the cofactor printed by mpz_get_str.
// Only the benchmarks and the peer program bench/gmp_longfactor link these.
#pragma once

#include <gmp.h>

#include <string>
#include <string_view>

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

class GmpFactorizer {
 public:
  GmpFactorizer() {
    mpz_inits(product_, number_, gcd_, prime_, nullptr);
    mpz_primorial_ui(product_, 999999);
  }
  ~GmpFactorizer() { mpz_clears(product_, number_, gcd_, prime_, nullptr); }
  GmpFactorizer(const GmpFactorizer&) = delete;
  GmpFactorizer& operator=(const GmpFactorizer&) = delete;

  // Appends the header and the factor line of the number with the given
  // digits (NUL-terminated, at least one digit, not zero) to out.
  void report(const std::string& digits, std::string& out) {
    out += "Prvociselny rozklad cisla ";
    out += digits;
    out += " je:\n";
    mpz_set_str(number_, digits.c_str(), 10);
    if (mpz_cmp_ui(number_, 1) == 0) {
      out += "1\n";
      return;
    }
    mpz_gcd(gcd_, number_, product_);
    bool first = true;
    for (const int p : model::primes()) {
      if (mpz_cmp_ui(gcd_, 1) == 0) break;
      if (!mpz_divisible_ui_p(gcd_, static_cast<unsigned long>(p))) continue;
      mpz_divexact_ui(gcd_, gcd_, static_cast<unsigned long>(p));
      mpz_set_ui(prime_, static_cast<unsigned long>(p));
      const mp_bitcnt_t exponent = mpz_remove(number_, number_, prime_);
      if (!first) out += " x ";
      first = false;
      out += std::to_string(p);
      if (exponent > 1) out += '^' + std::to_string(exponent);
    }
    if (mpz_cmp_ui(number_, 1) != 0) {
      if (first) {
        out += "1 x ";
        out += digits;  // nothing divided: the digits as typed
      } else {
        out += " x ";
        const std::size_t at = out.size();
        out.resize(at + mpz_sizeinbase(number_, 10) + 1);
        mpz_get_str(out.data() + at, 10, number_);
        out.resize(at + std::string_view(out.data() + at).size());
      }
    }
    out += '\n';
  }

 private:
  mpz_t product_, number_, gcd_, prime_;
};

}  // namespace peer
