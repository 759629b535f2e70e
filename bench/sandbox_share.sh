#!/usr/bin/env bash
# The sandbox's share of a small run's CPU time, side by side in one run: a
# grading of the tests' straightforward C solution (correct_solution, a
# compiled program) on SEED's cases, in the sandbox and without it, each
# case's cpu_seconds from the JSON results. "counted" is what a run is
# charged (the sandbox's own set-up taken off, sandbox_cpu_seconds in the
# JSON); "raw" adds that back, which is what a run was charged before it
# was taken off. Medians over the edge and generated cases, the small runs
# of a grading, and their ratios to the run without the sandbox.
#
# Usage: bench/sandbox_share.sh [BUILD_DIR [SEED [COUNT]]]   (built with tests)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
seed=${2:-1}
count=${3:-200}
here=$(mktemp -d)
trap 'rm -rf "$here"' EXIT
mkdir -p "$here/c"
cp "$build/tests/correct_solution" "$here/c/a.out"
for mode in --sandbox --no-sandbox; do
  "$build/factorcheck" -j 1 --seed "$seed" --count "$count" --json "$here/${mode#--}.json" \
    "$mode" --grade wordfactor "$here/c/a.out wordfactor" > /dev/null
done
python3 - "$here/sandbox.json" "$here/no-sandbox.json" <<'PY'
import json, statistics, sys
def small(path):
    d = json.load(open(path))
    runs = [c["cpu_seconds"] for c in d["solutions"][0]["cases"] if c["kind"] != "large"]
    return statistics.median(runs), d["sandbox_cpu_seconds"], len(runs)
sandboxed, overhead, n = small(sys.argv[1])
bare, _, _ = small(sys.argv[2])
print(f"{n} small runs each; the sandbox's own set-up taken off: {overhead * 1e3:.2f} ms")
print(f"{'run':<28} {'median ms':>10} {'/ no sandbox':>13}")
for name, value in (("no sandbox", bare), ("sandbox, counted", sandboxed),
                    ("sandbox, raw (before)", sandboxed + overhead)):
    print(f"{name:<28} {value * 1e3:>10.2f} {value / bare:>13.2f}")
PY
