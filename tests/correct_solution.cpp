// A correct solution written the way a student writes one, in plain C style,
// for the tests of factorcheck:
//   correct_solution wordfactor|longfactor [CHOICE...]
// wordfactor: the sieve, scanf with "%lld", the walk over the whole prime
// table. longfactor: one decimal digit per element, read with getchar, and
// division by every integer from 2 to 999,999. The choices are the other
// allowed answers on the open points:
//   cofactor_one     a line with factors and a cofactor as "2 x 1 x 1000003"
//   reject_range     wordfactor: a value beyond 2^63 - 1 is invalid input
//   reject_long      longfactor: a 100-digit array; a longer line is invalid input
//   one_tail         longfactor: 1 typed with leading zeros gets the tail "1 x 01"
//   primes_only      longfactor: divide by the primes only (the same answers,
//                    far faster; for tests that need no timing)
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

const char kMessage[] = "Error: Chybny vstup!\n";
constexpr int kBound = 1000000;

bool cofactor_one = false, reject_range = false, reject_long = false, one_tail = false,
     primes_only = false;

int invalid() {
  std::fwrite(kMessage, 1, sizeof kMessage - 1, stderr);
  return 100;
}

// sieve[n] is 1 for composite n below kBound.
char* make_sieve() {
  char* sieve = static_cast<char*>(std::calloc(kBound, 1));
  for (int p = 2; p * p < kBound; ++p) {
    if (sieve[p] != 0) continue;
    for (int m = 2 * p; m < kBound; m += p) sieve[m] = 1;
  }
  return sieve;
}

int solve_words() {
  char* sieve = make_sieve();
  static int primes[80000];
  int count = 0;
  for (int n = 2; n < kBound; ++n) {
    if (sieve[n] == 0) primes[count++] = n;
  }
  std::free(sieve);
  for (;;) {
    long long n = 0;
    errno = 0;
    if (std::scanf("%lld", &n) != 1 || n < 0) return invalid();
    if (reject_range && errno == ERANGE) return invalid();
    if (n == 0) return 0;
    std::printf("Prvociselny rozklad cisla %lld je:\n", n);
    if (n == 1) {
      std::puts("1");
      continue;
    }
    bool first = true;
    for (int i = 0; i < count && primes[i] <= n; ++i) {
      int e = 0;
      while (n % primes[i] == 0) {
        n /= primes[i];
        ++e;
      }
      if (e == 0) continue;
      std::printf(first ? "%d" : " x %d", primes[i]);
      if (e > 1) std::printf("^%d", e);
      first = false;
    }
    if (n > 1) std::printf(first ? "1 x %lld" : (cofactor_one ? " x 1 x %lld" : " x %lld"), n);
    std::putchar('\n');
  }
}

// The digits, least significant first, and their count.
int* digits = nullptr;
int capacity = 0;
int count = 0;

// Reads one line; 0 when valid, else the message and 100.
int read_line() {
  count = 0;
  int c;
  while ((c = std::getchar()) >= '0' && c <= '9') {
    if (count == capacity) {
      if (reject_long) return invalid();
      capacity *= 2;
      digits = static_cast<int*>(std::realloc(digits, sizeof(int) * capacity));
    }
    digits[count++] = c - '0';
  }
  if (c != '\n' || count == 0) return invalid();
  for (int i = 0; i < count / 2; ++i) {
    const int t = digits[i];
    digits[i] = digits[count - 1 - i];
    digits[count - 1 - i] = t;
  }
  return 0;
}

int remainder_by(int d) {
  int r = 0;
  for (int i = count - 1; i >= 0; --i) r = (r * 10 + digits[i]) % d;
  return r;
}

void divide_by(int d) {
  int r = 0, top = 0;
  for (int i = count - 1; i >= 0; --i) {
    const int v = r * 10 + digits[i];
    digits[i] = v / d;
    r = v % d;
    if (digits[i] != 0 && i > top) top = i;
  }
  count = top + 1;
}

void print_digits() {
  for (int i = count - 1; i >= 0; --i) std::printf("%d", digits[i]);
}

int solve_long() {
  char* sieve = primes_only ? make_sieve() : nullptr;
  capacity = 100;
  digits = static_cast<int*>(std::malloc(sizeof(int) * capacity));
  for (;;) {
    if (read_line() != 0) {
      std::free(sieve);  // nothing left for a leak checker
      return 100;
    }
    bool zero = true;
    for (int i = 0; i < count; ++i) zero = zero && digits[i] == 0;
    if (zero) {
      std::free(sieve);
      return 0;
    }
    std::printf("Prvociselny rozklad cisla ");
    print_digits();
    std::puts(" je:");
    if (count == 1 && digits[0] == 1) {
      std::puts("1");
      continue;
    }
    bool leading_zeros_one = !one_tail && digits[0] == 1;
    for (int i = 1; i < count; ++i) leading_zeros_one = leading_zeros_one && digits[i] == 0;
    if (leading_zeros_one) {
      std::puts("1");
      continue;
    }
    bool first = true;
    for (int j = 2; j < kBound; ++j) {
      if (sieve != nullptr && sieve[j] != 0) continue;
      int k = 0;
      while (remainder_by(j) == 0) {
        divide_by(j);
        ++k;
      }
      if (k == 0) continue;
      std::printf(first ? "%d" : " x %d", j);
      if (k > 1) std::printf("^%d", k);
      first = false;
    }
    if (count > 1 || digits[0] > 1) {
      std::printf(first ? "1 x " : (cofactor_one ? " x 1 x " : " x "));
      print_digits();
    }
    std::putchar('\n');
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  for (int i = 2; i < argc; ++i) {
    const char* choice = argv[i];
    if (std::strcmp(choice, "cofactor_one") == 0) {
      cofactor_one = true;
    } else if (std::strcmp(choice, "reject_range") == 0) {
      reject_range = true;
    } else if (std::strcmp(choice, "reject_long") == 0) {
      reject_long = true;
    } else if (std::strcmp(choice, "one_tail") == 0) {
      one_tail = true;
    } else if (std::strcmp(choice, "primes_only") == 0) {
      primes_only = true;
    } else {
      return 2;
    }
  }
  // The name, or a path ending in it where the caller's folder holds such a file.
  return std::string_view(argv[1]).ends_with("wordfactor") ? solve_words() : solve_long();
}
