#!/usr/bin/env bash
# Whole-program timings, side by side in one run: the solvers against the
# plain models of the straightforward methods, and against coreutils' factor
# (which does more, a complete factorization) when it is installed.
#
# Usage: bench/time_programs.sh [BUILD_DIR]   (built with -DFACTOR_BUILD_BENCHMARKS=ON)
set -euo pipefail
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Median wall time in milliseconds of RUNS runs of a command reading FILE.
median_ms() {
  local runs=$1 file=$2; shift 2
  local times=()
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s%N)
    "$@" < "$file" > /dev/null 2>&1 || true
    end=$(date +%s%N)
    times+=($(( (end - start) / 1000 )))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "%.2f", a[int((NR+1)/2)]/1000}'
}

row() { printf '%-44s %12s ms\n' "$1" "$2"; }

echo "== wordfactor"
python3 - "$work" <<'PY'
import random, sys
work = sys.argv[1]
rng = random.Random(2026)
with open(f"{work}/random63.txt", "w") as f:
    f.writelines(f"{rng.getrandbits(63)}\n" for _ in range(20000))
    f.write("0\n")
with open(f"{work}/hard.txt", "w") as f:
    # Products of two primes just below 2^31: no factor below 1,000,000.
    primes = [p for p in range(2147483647, 2147480000, -2) if all(p % d for d in range(3, 46341, 2))]
    f.writelines(f"{rng.choice(primes) * rng.choice(primes)}\n" for _ in range(2000))
    f.write("0\n")

def is_prime(n):  # Miller-Rabin with the seven bases that decide every 64-bit n
    if n < 2 or n % 2 == 0:
        return n == 2
    d, s = n - 1, 0
    while d % 2 == 0:
        d, s = d // 2, s + 1
    for a in (2, 325, 9375, 28178, 450775, 9780504, 1795265022):
        x = pow(a % n, d, n)
        if x in (0, 1, n - 1):
            continue
        for _ in range(s - 1):
            x = x * x % n
            if x == n - 1:
                break
        else:
            return False
    return True

def prime_below(n):
    while not is_prime(n):
        n -= 1
    return n

with open(f"{work}/mix.txt", "w") as f:
    # The hard mix, a third each: 63-bit primes, products of two primes below
    # 2^31, and a prime near 1,000,000 times a prime near 2^43.
    for i in range(3000):
        if i % 3 == 0:
            f.write(f"{prime_below(rng.getrandbits(63) | 1 << 62)}\n")
        elif i % 3 == 1:
            f.write(f"{rng.choice(primes) * rng.choice(primes)}\n")
        else:
            f.write(f"{prime_below(999983 - rng.randrange(1000)) * prime_below((1 << 43) - rng.randrange(100000))}\n")
    f.write("0\n")
PY
"$build/wordfactor" -generate > "$work/instance.txt" 2>/dev/null
for input in random63 hard mix; do
  row "wordfactor, $input" "$(median_ms 5 "$work/$input.txt" "$build/wordfactor")"
  row "plain model, $input" "$(median_ms 3 "$work/$input.txt" "$build/bench/plain_wordfactor")"
  if command -v factor > /dev/null; then
    row "coreutils factor, $input" "$(median_ms 5 "$work/$input.txt" factor)"
  fi
done
printf 'int main(void){return 0;}\n' > "$work/bare.c"
if cc -O2 -o "$work/bare" "$work/bare.c" 2>/dev/null; then
  row "bare C process start" "$(median_ms 201 "$work/instance.txt" "$work/bare")"
  row "wordfactor, one generated instance" "$(median_ms 201 "$work/instance.txt" "$build/wordfactor")"
fi

echo "== longfactor"
python3 - "$work" <<'PY'
import random, sys
work = sys.argv[1]
rng = random.Random(7)
with open(f"{work}/long100.txt", "w") as f:
    # 100-digit numbers: random, and products of primes above 1,000,000.
    for i in range(20):
        f.write(f"{rng.randrange(10**99, 10**100)}\n")
    f.write("0\n")
with open(f"{work}/long100_one.txt", "w") as f:
    f.write(f"{1000003**14 * 1000033}\n0\n")
with open(f"{work}/long1000.txt", "w") as f:
    for i in range(5):
        f.write(f"{rng.randrange(10**999, 10**1000)}\n")
    f.write("0\n")
PY
row "longfactor, 20 random 100-digit numbers" "$(median_ms 5 "$work/long100.txt" "$build/longfactor")"
row "plain model, the same" "$(median_ms 1 "$work/long100.txt" "$build/bench/plain_longfactor")"
row "longfactor, 5 random 1000-digit numbers" "$(median_ms 5 "$work/long1000.txt" "$build/longfactor")"
row "longfactor, one 105-digit hard number" "$(median_ms 11 "$work/long100_one.txt" "$build/longfactor")"
row "plain model, the same" "$(median_ms 1 "$work/long100_one.txt" "$build/bench/plain_longfactor")"
if command -v factor > /dev/null; then
  # coreutils factor takes numbers of any size only when built with GMP.
  row "coreutils factor, one 105-digit hard number" "$(median_ms 1 "$work/long100_one.txt" timeout 60 factor)"
fi
: > "$work/empty.txt"
row "longfactor -generate (median of 21 runs)" "$(median_ms 21 "$work/empty.txt" "$build/longfactor" -generate)"
echo "(bench/generator_timing compares the generator with the plain one for equal seeds)"
