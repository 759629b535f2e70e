#!/usr/bin/env bash
# A generated course (bench/make_course.py) graded as sources on CORES
# cores (taskset), with and without the sandbox, by this build and, when
# given, an older one, side by side: the wall time, the CPU time of
# factorcheck and everything it ran (GNU time), the runs' own CPU time (the
# sum of the JSON's cpu_seconds, the sandbox's set-up not in it), the
# overhead (all CPU over the runs' own) and the wall time over the runs'
# own CPU spread over the cores. An older build is called with its own
# options: no sandbox by default, --sandbox for one.
#
# Usage: bench/course_times.sh BUILD_DIR [OLD_BUILD_DIR] [N [CORES [COUNT]]]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
new=$(cd "$1" && pwd)
old=${2:+$(cd "$2" && pwd)}
n=${3:-100}
cores=${4:-8}
count=${5:-20}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/make_course.py" "$work/course" "$n" > /dev/null
printf '%-5s %-10s %8s %9s %10s %9s %12s\n' build sandbox wall_s all_cpu_s runs_cpu_s overhead wall/runs_cpu
grade() {
  local label=$1 dir=$2 sandbox=$3; shift 3
  rm -f "$work/r.json"
  /usr/bin/time -o "$work/t" -f '%e %U %S' taskset -c "0-$((cores - 1))" \
    "$dir/factorcheck" -j "$cores" --seed 1 --count "$count" --json "$work/r.json" "$@" \
    --grade wordfactor "$work"/course/* > /dev/null 2>&1 || true
  read -r wall user sys < <(tail -n 1 "$work/t")
  python3 - "$work/r.json" "$label" "$sandbox" "$wall" "$user" "$sys" "$cores" <<'PY'
import json, sys
path, label, sandbox, wall, user, system, cores = sys.argv[1:]
runs = sum(c["cpu_seconds"] for s in json.load(open(path))["solutions"] for c in s["cases"])
wall, cpu = float(wall), float(user) + float(system)
print(f"{label:<5} {sandbox:<10} {wall:8.1f} {cpu:9.1f} {runs:10.1f} {cpu / runs:9.2f} "
      f"{wall / (runs / int(cores)):12.2f}")
PY
}
grade new "$new" no --no-sandbox
grade new "$new" yes
if [ -n "$old" ]; then
  grade old "$old" no
  grade old "$old" yes --sandbox
fi
