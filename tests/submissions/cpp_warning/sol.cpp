// One file of C++: the same walk, with a warning of its own for the report.
#include <cstdio>
#include <cstdlib>
#warning "a warning for the report"
// Sieves the primes below 1,000,000 once, then reads numbers until a 0 and prints each
// factorization by dividing out those primes in ascending order. A negative number, or input that
// ends or does not parse before the 0, gives status 100.
static int primes[80000];
int solve(void) {
  char* sieve = static_cast<char*>(std::calloc(1000000, 1));
  int count = 0;
  for (int p = 2; p < 1000000; ++p) {
    if (sieve[p]) continue;
    primes[count++] = p;
    // The square is taken in long long because it no longer fits an int once p passes 46340.
    for (long long m = (long long)p * p; m < 1000000; m += p) sieve[m] = 1;
  }
  free(sieve);
  for (;;) {
    long long n = 0;
    if (scanf("%lld", &n) != 1 || n < 0) {
      fputs("Error: Chybny vstup!\n", stderr);
      return 100;
    }
    if (n == 0) return 0;
    printf("Prvociselny rozklad cisla %lld je:\n", n);
    if (n == 1) {
      puts("1");
      continue;
    }
    int first = 1;
    for (int i = 0; i < count && primes[i] <= n; ++i) {
      int e = 0;
      while (n % primes[i] == 0) {
        n /= primes[i];
        ++e;
      }
      if (e == 0) continue;
      printf(first ? "%d" : " x %d", primes[i]);
      if (e > 1) printf("^%d", e);
      first = 0;
    }
    // What is left has no prime factor below 1,000,000. If no prime was printed before it, a 1
    // leads: 1000003 gives "1 x 1000003".
    if (n > 1) printf(first ? "1 x %lld" : " x %lld", n);
    putchar('\n');
  }
}
int main() { return solve(); }
