# A correct solution that first spends 1.5 s of CPU time: a timeout at a
# limit of 1 s, a pass once a time factor makes the limit longer.
import time

start = time.process_time()
while time.process_time() - start < 1.5:
    pass

import sys
def main():
    sieve = bytearray(1000000)
    primes = []
    for p in range(2, 1000000):
        if not sieve[p]:
            primes.append(p)
            sieve[p * p::p] = bytes(len(range(p * p, 1000000, p)))
    out = []
    for w in sys.stdin.read().split():
        try:
            n = int(w)
        except ValueError:
            n = -1
        if n < 0:
            sys.stdout.write("".join(out)); sys.stderr.write("Error: Chybny vstup!\n"); sys.exit(100)
        if n == 0:
            sys.stdout.write("".join(out)); return
        out.append("Prvociselny rozklad cisla %d je:\n" % n)
        if n == 1:
            out.append("1\n"); continue
        parts = []
        for p in primes:
            if p > n: break
            e = 0
            while n % p == 0:
                n //= p; e += 1
            if e: parts.append("%d^%d" % (p, e) if e > 1 else str(p))
        if n > 1: parts.append(("1 x %d" if not parts else "%d") % n)
        out.append(" x ".join(parts) + "\n")
    sys.stdout.write("".join(out)); sys.stderr.write("Error: Chybny vstup!\n"); sys.exit(100)
if __name__ == "__main__":
    main()
