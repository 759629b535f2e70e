// The plain model of wordfactor: the sieve crossing out from 2p, and the
// walk over the whole table in 64-bit division.
#include "plain_word_model.hpp"

namespace model {

std::vector<int> build_prime_table() {
  std::vector<int> sieve(1000000, 0);
  for (int p = 2; p < 1000; ++p) {
    if (sieve[p] != 0) continue;
    for (int m = 2 * p; m < 1000000; m += p) sieve[m] = 1;
  }
  std::vector<int> primes;
  for (int n = 2; n < 1000000; ++n) {
    if (sieve[n] == 0) primes.push_back(n);
  }
  return primes;
}

const std::vector<int>& primes() {
  static const std::vector<int> table = build_prime_table();
  return table;
}

namespace {

// The walk in the integer type of the caller: signed as the solver reads
// its numbers, unsigned for the whole range of a word.
template <typename Integer>
Integer walk_in(Integer n, const std::vector<int>& primes, std::vector<Factor>& factors) {
  Integer r = n;
  for (int prime : primes) {
    const auto p = static_cast<Integer>(prime);
    if (r < p) break;
    int e = 0;
    while (r > 1 && r % p == 0) {
      r /= p;
      ++e;
    }
    if (e > 0) factors.push_back({prime, e});
  }
  return r;
}

}  // namespace

long long walk(long long n, const std::vector<int>& primes, std::vector<Factor>& factors) {
  return walk_in(n, primes, factors);
}

std::uint64_t walk_unsigned(std::uint64_t n, const std::vector<int>& primes,
                            std::vector<Factor>& factors) {
  return walk_in(n, primes, factors);
}

bool is_prime(std::uint64_t n) {
  if (n < 2) return false;
  if (n % 2 == 0) return n == 2;
  for (std::uint64_t d = 3; d <= n / d; d += 2) {
    if (n % d == 0) return false;
  }
  return true;
}

void write_word_report(std::FILE* out, long long n, const std::vector<int>& primes) {
  std::fprintf(out, "Prvociselny rozklad cisla %lld je:\n", n);
  if (n == 1) {
    std::fputs("1\n", out);
    return;
  }
  std::vector<Factor> factors;
  const long long r = walk(n, primes, factors);
  for (std::size_t i = 0; i < factors.size(); ++i) {
    if (i > 0) std::fputs(" x ", out);
    if (factors[i].exponent == 1) {
      std::fprintf(out, "%d", factors[i].prime);
    } else {
      std::fprintf(out, "%d^%d", factors[i].prime, factors[i].exponent);
    }
  }
  if (r > 1) std::fprintf(out, factors.empty() ? "1 x %lld" : " x %lld", r);
  std::fputc('\n', out);
}

int solve_words(std::FILE* in, std::FILE* out, std::FILE* err) {
  for (;;) {
    long long n = 0;
    if (std::fscanf(in, "%lld", &n) != 1 || n < 0) {
      std::fputs("Error: Chybny vstup!\n", err);
      return 100;
    }
    if (n == 0) return 0;
    write_word_report(out, n, primes());
  }
}

}  // namespace model
