#!/usr/bin/env bash
# Runs one fuzz target, or all, for a while: fuzz/run.sh [TARGET|all] [SECONDS]
# TARGET is word_solver, word_kernel, long_solver, smoothness or front_end (default all);
# SECONDS defaults to 30. Builds the targets with clang into build-fuzz,
# starts from the seed corpus in fuzz/corpus/TARGET (copied, so that the
# repository stays as it is) and keeps any crashing input in build-fuzz/crashes.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:-all}
seconds=${2:-30}
build=build-fuzz

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DFACTOR_FUZZ=ON -DFACTOR_SANITIZE=ON -DFACTOR_BUILD_TESTS=OFF > /dev/null
targets=(word_solver word_kernel long_solver smoothness front_end)
[ "$target" = all ] || targets=("$target")
# The fuzz targets alone, not the programs and the rest of the tree.
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/#/fuzz_}" > /dev/null
mkdir -p "$build/crashes"
pids=()
for t in "${targets[@]}"; do
  work="$build/corpus/$t"
  mkdir -p "$work"
  cp fuzz/corpus/"$t"/* "$work"/
  # Short inputs keep the plain models fast enough for many runs a second.
  "$build/modules/fuzz/fuzz_$t" -max_total_time="$seconds" -max_len=256 -timeout=20 \
    -artifact_prefix="$build/crashes/$t-" -print_final_stats=1 "$work" > "$build/fuzz-$t.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
  if wait "${pids[$i]}"; then
    echo "fuzz_${targets[$i]}: $(grep -m1 -o 'Done [0-9]* runs' "$build/fuzz-${targets[$i]}.log"), no finding"
  else
    echo "fuzz_${targets[$i]}: FAILED, see $build/fuzz-${targets[$i]}.log and $build/crashes" >&2
    tail -30 "$build/fuzz-${targets[$i]}.log" >&2
    status=1
  fi
done
exit $status
