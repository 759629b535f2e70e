#!/bin/sh
# skip_reasons.sh on a ctest log of one GoogleTest skip, one script skip and
# one pass: each skip's reason once, and the status given back.
set -u
here=$(dirname "$0")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/Testing/Temporary"
cat > "$dir/Testing/Temporary/LastTest.log" <<'LOG'
1/3 Test: Sources.BuildC
[ RUN      ] Sources.BuildC
/src/tests/sources_test.cpp:40: Skipped
no cc on PATH
[  SKIPPED ] Sources.BuildC (0 ms)
2/3 Test: ci_examples
skipped: Python's yaml module is not installed
3/3 Test: Word.Passes
[       OK ] Word.Passes (0 ms)
LOG
got=$("$here/skip_reasons.sh" "$dir" 3)
status=$?
want='skipped Sources.BuildC: no cc on PATH
skipped ci_examples: Python'"'"'s yaml module is not installed'
[ "$got" = "$want" ] || { printf 'got:\n%s\nwant:\n%s\n' "$got" "$want"; exit 1; }
[ "$status" = 3 ] || { echo "status $status, not 3"; exit 1; }
echo "skip reasons: as expected"
