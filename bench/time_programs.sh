#!/usr/bin/env bash
# Whole-program timings, side by side in one run: the solvers against the
# plain models of the straightforward methods, against coreutils' factor
# (which does more, a complete factorization) when it is installed, and
# longfactor against its GMP peer (bench/gmp_longfactor) from 20 to
# 1,000,000 digits, where GMP is installed.
#
# Usage: bench/time_programs.sh [--long] [BUILD_DIR [OLD_BUILD_DIR]]
#   BUILD_DIR      built with -DFACTOR_BUILD_BENCHMARKS=ON (default build)
#   OLD_BUILD_DIR  another build whose longfactor is timed beside it in the
#                  long section, e.g. one configured with -DFACTOR_GMP=OFF
#   --long         the long section alone
set -euo pipefail
long_only=0
if [ "${1:-}" = --long ]; then long_only=1; shift; fi
build=${1:-build}
old_build=${2:-}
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

if [ "$long_only" = 0 ]; then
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
fi

# longfactor against the GMP peer, per number with the start-up taken off:
# for each length and kind one file of COUNT numbers, every program run on
# it in turn (interleaved, REPS rounds), and the CPU time of a run on the
# line 0 alone subtracted. Prints the median and the range of the rounds in
# microseconds per number, and the peers' medians as ratios to longfactor's.
if [ ! -x "$build/bench/gmp_longfactor" ]; then
  echo "== longfactor against GMP: skipped (built without GMP)"
  exit 0
fi
echo "== longfactor against its GMP peer (CPU us per number: median [min - max] of the rounds)"
programs=("$build/longfactor" "$build/bench/gmp_longfactor")
names=("longfactor" "GMP peer")
if [ -n "$old_build" ]; then
  programs+=("$old_build/longfactor")
  names+=("old longfactor")
fi
echo 0 > "$work/zero.txt"

# One run's CPU time (user and system) in microseconds, from the child's
# resource usage: on a shared machine it varies far less than wall time.
run_us() {
  local file=$1; shift
  python3 -c '
import os, sys
with open(sys.argv[1], "rb") as f, open(os.devnull, "wb") as null:
    pid = os.fork()
    if pid == 0:
        os.dup2(f.fileno(), 0); os.dup2(null.fileno(), 1); os.dup2(null.fileno(), 2)
        os.execvp(sys.argv[2], sys.argv[2:])
    _, _, usage = os.wait4(pid, 0)
print(int((usage.ru_utime + usage.ru_stime) * 1e6))' "$file" "$@"
}

# median, minimum and maximum of the numbers on standard input
stats() { sort -n | awk '{a[NR]=$1} END {printf "%s %s %s", a[int((NR+1)/2)], a[1], a[NR]}'; }

declare -A start_us
for i in "${!programs[@]}"; do
  start_us[$i]=$(for _ in $(seq 21); do run_us "$work/zero.txt" "${programs[$i]}"; done | stats | cut -d' ' -f1)
done
header=$(printf '%-8s %-7s' digits kind)
for name in "${names[@]}"; do header+=$(printf ' | %-28s' "$name"); done
echo "$header | ratios to longfactor"
# digits count rounds
for row in "20 2000 7" "100 1000 7" "1000 30 5" "3000 15 5" "10000 10 5" "100000 3 5" "1000000 1 3"; do
  read -r digits count rounds <<< "$row"
  for kind in rough random; do
    file="$work/$kind$digits.txt"
    "$build/bench/make_long_inputs" "$kind" "$digits" "$count" "$digits" > "$file"
    declare -A samples=()
    for _ in $(seq "$rounds"); do
      for i in "${!programs[@]}"; do
        samples[$i]+="$(run_us "$file" "${programs[$i]}") "
      done
    done
    line=$(printf '%-8s %-7s' "$digits" "$kind")
    medians=()
    for i in "${!programs[@]}"; do
      read -r med lo hi <<< "$(printf '%s\n' ${samples[$i]} | stats)"
      per() { awk -v t="$1" -v s="${start_us[$i]}" -v c="$count" 'BEGIN {printf "%.1f", (t - s) / c}'; }
      medians+=("$(per "$med")")
      line+=$(printf ' | %-28s' "$(per "$med") [$(per "$lo") - $(per "$hi")]")
    done
    ratios=""
    for i in "${!medians[@]}"; do
      [ "$i" = 0 ] && continue
      ratios+=$(awk -v a="${medians[$i]}" -v b="${medians[0]}" -v n="${names[$i]}" \
        'BEGIN {printf " %s %.2f", n, (b > 0 ? a / b : 0)}')
    done
    echo "$line |$ratios"
  done
done
