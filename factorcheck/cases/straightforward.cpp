// The straightforward solvers, in the plain C style of a student's solution
// (stdio, a sieve of flags, one decimal digit per int), and the count of
// their steps.
//
// Step counts. wordfactor's walk divides by the table's primes in order
// until one exceeds what is left: a number that factors completely stops
// after the prime that follows its largest factor, one with a cofactor runs
// through all 78,498 primes. longfactor takes a remainder pass over the
// current digits for every divisor from 2 to 999,999: before its first
// factor the number has its typed digits, and after the factors up to j
// it has the digits of what they leave, which the logarithms of the factors
// give.
#include "straightforward.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "texts.hpp"

namespace factor::check {
namespace {

constexpr int kBound = 1000000;
constexpr int kTablePrimes = 78498;

// The streams of a run, and its count of basic steps so far.
struct Run {
  std::FILE* in;
  std::FILE* out;
  std::FILE* err;
  double steps = 0;
};

int invalid(Run& run) {
  std::fwrite(kErrorMessage.data(), 1, kErrorMessage.size(), run.err);
  return kStatusInvalidInput;
}

// The primes below kBound by the sieve of flags.
std::vector<int> sieve_primes() {
  std::vector<char> composite(kBound, 0);
  for (int p = 2; p * p < kBound; ++p) {
    if (composite[p] != 0) continue;
    for (int m = 2 * p; m < kBound; m += p) composite[m] = 1;
  }
  std::vector<int> primes;
  for (int n = 2; n < kBound; ++n) {
    if (composite[n] == 0) primes.push_back(n);
  }
  return primes;
}

int solve_words(Run& run) {
  const std::vector<int> primes = sieve_primes();
  for (;;) {
    long long n = 0;
    if (std::fscanf(run.in, "%lld", &n) != 1 || n < 0) return invalid(run);
    if (n == 0) return kStatusSuccess;
    std::fprintf(run.out, "Prvociselny rozklad cisla %lld je:\n", n);
    if (n == 1) {
      std::fputs("1\n", run.out);
      continue;
    }
    bool first = true;
    for (const int p : primes) {
      ++run.steps;  // one step: a prime of the walk
      if (n < p) break;
      int e = 0;
      while (n % p == 0) {
        n /= p;
        ++e;
      }
      if (e == 0) continue;
      std::fprintf(run.out, first ? "%d" : " x %d", p);
      if (e > 1) std::fprintf(run.out, "^%d", e);
      first = false;
    }
    if (n > 1) std::fprintf(run.out, first ? "1 x %lld" : " x %lld", n);
    std::fputc('\n', run.out);
  }
}

// Digits least significant first, and their count.
struct Digits {
  std::vector<int> digit;
  int count = 0;
};

int read_line(Run& run, Digits& n) {
  n.count = 0;
  n.digit.clear();
  int c;
  while ((c = std::fgetc(run.in)) >= '0' && c <= '9') {
    n.digit.push_back(c - '0');
    ++n.count;
  }
  if (c != '\n' || n.count == 0) return invalid(run);
  std::reverse(n.digit.begin(), n.digit.end());
  return 0;
}

int remainder_of(Run& run, const Digits& n, int d) {
  run.steps += n.count;  // one step per digit of the pass
  int r = 0;
  for (int i = n.count - 1; i >= 0; --i) r = (r * 10 + n.digit[i]) % d;
  return r;
}

void divide(Digits& n, int d) {
  int r = 0, top = 0;
  for (int i = n.count - 1; i >= 0; --i) {
    const int v = r * 10 + n.digit[i];
    n.digit[i] = v / d;
    r = v % d;
    if (n.digit[i] != 0 && i > top) top = i;
  }
  n.count = top + 1;
}

void print(Run& run, const Digits& n) {
  for (int i = n.count - 1; i >= 0; --i) std::fprintf(run.out, "%d", n.digit[i]);
}

int solve_long(Run& run) {
  Digits n;
  for (;;) {
    if (read_line(run, n) != 0) return kStatusInvalidInput;
    bool zero = true;
    for (int i = 0; i < n.count; ++i) zero = zero && n.digit[i] == 0;
    if (zero) return kStatusSuccess;
    std::fprintf(run.out, "Prvociselny rozklad cisla ");
    print(run, n);
    std::fputs(" je:\n", run.out);
    if (n.count == 1 && n.digit[0] == 1) {
      std::fputs("1\n", run.out);
      continue;
    }
    bool first = true;
    for (int j = 2; j < kBound; ++j) {
      int k = 0;
      while (remainder_of(run, n, j) == 0) {
        divide(n, j);
        ++k;
      }
      if (k == 0) continue;
      std::fprintf(run.out, first ? "%d" : " x %d", j);
      if (k > 1) std::fprintf(run.out, "^%d", k);
      first = false;
    }
    if (n.count > 1 || n.digit[0] > 1) {
      std::fprintf(run.out, first ? "1 x " : " x ");
      print(run, n);
    }
    std::fputc('\n', run.out);
  }
}

// The items of a factor line: (prime, exponent), and the cofactor's digit
// count (0 when there is none).
struct FactorLine {
  std::vector<std::pair<long, int>> factors;
  std::size_t cofactor_digits = 0;
};

FactorLine parse_factor_line(std::string_view line) {
  FactorLine parsed;
  while (!line.empty()) {
    const std::size_t end = line.find(kFactorSeparator);
    std::string_view item = line.substr(0, end);
    line = end == std::string_view::npos ? std::string_view{}
                                         : line.substr(end + kFactorSeparator.size());
    const std::size_t caret = item.find('^');
    const std::string_view base = item.substr(0, caret);
    if (caret == std::string_view::npos && base.size() >= 7) {
      parsed.cofactor_digits = base.size();
      continue;
    }
    const long prime = std::strtol(std::string(base).c_str(), nullptr, 10);
    const int exponent = caret == std::string_view::npos
                             ? 1
                             : static_cast<int>(std::strtol(
                                   std::string(item.substr(caret + 1)).c_str(), nullptr, 10));
    if (prime >= 2) parsed.factors.emplace_back(prime, exponent);
  }
  return parsed;
}

// The primes up to x, counted in the table (x below kBound).
double primes_up_to(long x) {
  static const std::vector<int> primes = sieve_primes();
  return static_cast<double>(std::upper_bound(primes.begin(), primes.end(), x) - primes.begin());
}

// log10 of the number that the digits (most significant first) spell.
double log10_of(std::string_view digits) {
  const std::size_t first = std::min(digits.find_first_not_of('0'), digits.size());
  digits.remove_prefix(first);
  if (digits.empty()) return 0;
  const std::string lead(digits.substr(0, 15));
  return std::log10(std::strtod(lead.c_str(), nullptr)) +
         static_cast<double>(digits.size() - lead.size());
}

double word_steps(const FactorLine& f) {
  if (f.cofactor_digits > 0 || f.factors.empty()) return kTablePrimes;
  // the primes up to the largest factor, and the next one, where the walk
  // stops (past the table's last prime there is none)
  return std::min(primes_up_to(f.factors.back().first) + 1, static_cast<double>(kTablePrimes));
}

double long_steps(std::string_view number, const FactorLine& f) {
  constexpr double kDivisors = kBound - 2;
  if (f.factors.empty()) return kDivisors * static_cast<double>(number.size());
  // Until the first factor the typed digits, then the digits of what is left.
  double steps =
      static_cast<double>(f.factors.front().first - 2) * static_cast<double>(number.size());
  double left = log10_of(number);
  for (std::size_t i = 0; i < f.factors.size(); ++i) {
    left -= f.factors[i].second * std::log10(static_cast<double>(f.factors[i].first));
    const long next = i + 1 < f.factors.size() ? f.factors[i + 1].first : kBound;
    const double digits = std::max(1.0, std::floor(left + 1e-9) + 1);
    steps += static_cast<double>(next - f.factors[i].first) * digits;
  }
  return steps;
}

}  // namespace

int solve_straightforward(Target target, std::FILE* in, std::FILE* out, std::FILE* err,
                          double& steps) {
  Run run{in, out, err};
  const int status = target == Target::wordfactor ? solve_words(run) : solve_long(run);
  steps = run.steps;
  return status;
}

int solve_straightforward(Target target) {
  double steps = 0;
  return solve_straightforward(target, stdin, stdout, stderr, steps);
}

double straightforward_steps(Target target, std::string_view answer) {
  double steps = 0;
  while (!answer.empty()) {
    const std::size_t header_end = answer.find('\n');
    if (header_end == std::string_view::npos) break;
    std::string_view header = answer.substr(0, header_end);
    answer.remove_prefix(header_end + 1);
    const std::size_t line_end = answer.find('\n');
    const std::string_view line = answer.substr(0, line_end);
    answer.remove_prefix(line_end == std::string_view::npos ? answer.size() : line_end + 1);
    if (!header.starts_with(kHeaderPrefix)) break;
    header.remove_prefix(kHeaderPrefix.size());
    const std::string_view number = header.substr(0, header.find(' '));
    if (number == "1") continue;  // the line 1 at once, without division
    const FactorLine f = parse_factor_line(line);
    steps += target == Target::wordfactor ? word_steps(f) : long_steps(number, f);
  }
  return steps;
}

}  // namespace factor::check
