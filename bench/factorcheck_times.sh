#!/usr/bin/env bash
# factorcheck's own times, side by side in one run: a whole check of our two
# programs and of the tests' straightforward solution at -j 1, -j 2 and one
# run per processor, each as wall time beside the CPU time of factorcheck and
# all its runs together (which GNU time counts, since every run is waited
# for), with their ratio. At -j 1 the wall time should be close to the CPU
# time: the pool waits for no time-out between runs.
#
# Usage: bench/factorcheck_times.sh [BUILD_DIR [SEED]]   (built with tests)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
seed=${2:-1}
command -v /usr/bin/time > /dev/null || { echo "needs GNU time (/usr/bin/time)"; exit 2; }
out=$(mktemp)
here=$(mktemp -d)  # no folder here named like an argument, which would be made a path
trap 'rm -f "$out"; rm -rf "$here"' EXIT
cd "$here"

printf '%-44s %-8s %10s %10s %8s  %s\n' check jobs wall_s cpu_s wall/cpu verdict
check() {
  local name=$1 jobs=$2; shift 2
  local option=()
  [ "$jobs" != default ] && option=(-j "$jobs")
  local status=0
  /usr/bin/time -f '%e %U %S' -o "$out.time" \
    "$build/factorcheck" "${option[@]}" --seed "$seed" "$@" > "$out" 2>&1 || status=$?
  read -r wall user sys < <(tail -n 1 "$out.time")  # after "Command exited with ..."
  local verdict
  verdict=$(grep -m1 '^Summary' "$out" | sed 's/^Summary: //; s/ (seed.*//' || true)
  awk -v n="$name" -v j="$jobs" -v w="$wall" -v u="$user" -v s="$sys" -v v="$verdict (status $status)" \
    'BEGIN { printf "%-44s %-8s %10.2f %10.2f %8.2f  %s\n", n, j, w, u + s, w / (u + s), v }'
  rm -f "$out.time"
}

for jobs in 1 2 default; do
  check "wordfactor (ours)" "$jobs" wordfactor "$build/wordfactor"
  check "longfactor (ours)" "$jobs" longfactor "$build/longfactor"
  check "wordfactor straightforward (tests)" "$jobs" wordfactor \
    "$build/tests/correct_solution" wordfactor
  check "longfactor straightforward (tests)" "$jobs" longfactor \
    "$build/tests/correct_solution" longfactor
done
