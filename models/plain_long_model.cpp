// The plain digit-array model of longfactor.
#include "plain_long_model.hpp"

#include <algorithm>
#include <cstring>

#include "plain_word_model.hpp"

namespace model {
namespace {

// Models arbitrary-length decimal numbers as digit vectors, least significant digit first, and
// factors them by repeated trial division. Input arrives most significant digit first, so reading
// appends digits and then reverses them. The solver and the candidate test share the same loop:
// while the remainder is zero, divide in place, leaving the cofactor in the number itself. Both
// exclude zero beforehand, because zero is divisible by everything and that loop would never end.
void store(Digits& n, int value) {
  if (static_cast<int>(n.digit.size()) <= n.digit_count) n.digit.resize(n.digit_count + 1);
  n.digit[n.digit_count++] = value;
}

void reverse_digits(Digits& n) { std::reverse(n.digit.begin(), n.digit.begin() + n.digit_count); }

}  // namespace

// Takes one line per number. The newline is required, so an empty line, a stray character or end
// of input straight after the digits gives 100.
int read(Digits& n, std::FILE* in, std::FILE* err) {
  n.digit_count = 0;
  int c = std::getc(in);
  while (c >= '0' && c <= '9') {
    store(n, c - '0');
    c = std::getc(in);
  }
  if (c == '\n' && n.digit_count > 0) {
    reverse_digits(n);
    return 0;
  }
  std::fputs("Error: Chybny vstup!\n", err);
  return 100;
}

// Stops at the first non-digit and ignores the rest; only a missing leading digit is an error.
int parse(const char* text, Digits& n) {
  n.digit_count = 0;
  if (!(text[0] >= '0' && text[0] <= '9')) return 100;
  for (const char* p = text; *p >= '0' && *p <= '9'; ++p) store(n, *p - '0');
  reverse_digits(n);
  return 0;
}

void write(const Digits& n, std::FILE* out) {
  for (int i = n.digit_count - 1; i >= 0; --i) std::fprintf(out, "%d", n.digit[i]);
}

// Horner's scheme from the top digit: r stays below divisor, so with divisors up to 999,999 the
// intermediate is at most 9,999,989 and fits an int.
int modulo(const Digits& n, int divisor) {
  int r = 0;
  for (int i = n.digit_count - 1; i >= 0; --i) r = (r * 10 + n.digit[i]) % divisor;
  return r;
}

// Long division in place, dropping the remainder. 12 / 4 gives quotient digits 0 and 3, so top
// stays 0 and one digit is left.
void divide(Digits& n, int divisor) {
  if (n.digit_count < 1) {
    n.digit_count = 1;
    return;
  }
  int r = 0;
  int top = 0;
  for (int i = n.digit_count - 1; i >= 0; --i) {
    const int v = r * 10 + n.digit[i];
    const int q = v / divisor;
    n.digit[i] = q;
    r = v - q * divisor;
    if (q != 0 && i > top) top = i;
  }
  n.digit_count = top + 1;
}

int zero(const Digits& n) {
  for (int i = 0; i < n.digit_count; ++i) {
    if (n.digit[i] != 0) return 0;
  }
  return 1;
}

const std::vector<int>& all_divisors() {
  static const std::vector<int> divisors = [] {
    std::vector<int> d;
    for (int j = 2; j <= 999999; ++j) d.push_back(j);
    return d;
  }();
  return divisors;
}

const std::vector<int>& prime_divisors() { return primes(); }

int solve_long(std::FILE* in, std::FILE* out, std::FILE* err, const std::vector<int>& divisors) {
  Digits n;
  for (;;) {
    if (read(n, in, err) != 0) return 100;
    if (zero(n)) return 0;
    std::fputs("Prvociselny rozklad cisla ", out);
    write(n, out);
    std::fputs(" je:\n", out);
    // The value 1, whatever its leading zeros, is reported as 1.
    bool one = n.digit[0] == 1;
    for (int i = 1; i < n.digit_count; ++i) one = one && n.digit[i] == 0;
    if (one) {
      std::fputs("1\n", out);
      continue;
    }
    bool first = true;
    for (int j : divisors) {
      int k = 0;
      while (modulo(n, j) == 0) {
        divide(n, j);
        ++k;
      }
      if (k >= 1) {
        if (!first) std::fputs(" x ", out);
        if (k == 1) {
          std::fprintf(out, "%d", j);
        } else {
          std::fprintf(out, "%d^%d", j, k);
        }
        first = false;
      }
    }
    // Whatever exceeds 1 here had no divisor in the list; 1000003 prints as "1 x 1000003".
    if (n.digit_count > 1 || n.digit[0] > 1) {
      std::fputs(first ? "1 x " : " x ", out);
      write(n, out);
    }
    std::fputc('\n', out);
  }
}

int test_max(const Digits& n) {
  // Limiting the length first keeps value at or below 9,999,999.
  if (n.digit_count > 7) return 102;
  int value = 0;
  for (int i = n.digit_count - 1; i >= 0; --i) {
    value = value * 10 + n.digit[i];
    if (value >= 1000001) return 103;
  }
  return 0;
}

int test(const char* text, const std::vector<int>& divisors) {
  Digits n;
  if (parse(text, n) != 0) return 100;
  if (zero(n)) return 13;
  if (n.digit_count == 1 && n.digit[0] == 1) return 0;
  for (int j : divisors) {
    while (modulo(n, j) == 0) divide(n, j);
  }
  if (n.digit_count <= 1 && n.digit[0] <= 1) return 0;
  return test_max(n);
}

void generate_long(factor::RandomSource& random, std::FILE* out, std::FILE* err,
                   const std::vector<int>& divisors) {
  const char* digits = "0123456789";
  const int n = random.draw() % 5 + 1;
  std::fprintf(err, "Generate %d possibly large %s", n, n == 1 ? "number" : "numbers");
  char candidate[101];
  for (int i = 0; i < n; ++i) {
    do {
      // Clears the previous attempt's tail and supplies the terminator for a shorter candidate.
      std::memset(candidate, 0, sizeof candidate);
      const int length = random.draw() % 87 + 12;
      // Avoids a leading zero.
      candidate[0] = digits[1 + random.draw() % 9];
      for (int k = 1; k < length; ++k) candidate[k] = digits[random.draw() % 10];
      std::fputc('.', err);
      std::fflush(err);
    } while (test(candidate, divisors) != 0);
    std::fprintf(out, "%s\n", candidate);
    std::fprintf(err, "%d", i + 1);
    std::fflush(err);
  }
  std::fputc('\n', err);
  // The closing 0 ends solve_long's loop when this output is its input.
  std::fputs("0\n", out);
}

}  // namespace model
