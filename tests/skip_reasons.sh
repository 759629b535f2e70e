#!/bin/sh
# The reason of every test that the last ctest run in BUILD_DIR skipped, one
# line each, read from its log (GoogleTest's "Skipped" and the line after
# it; a script's "skipped: REASON"), since ctest itself names skipped tests
# without their reasons. Exits with STATUS (ctest's, by default 0), so that
#   ctest ...; tests/skip_reasons.sh BUILD_DIR $?
# keeps the run's status.
log="$1/Testing/Temporary/LastTest.log"
status="${2:-0}"
[ -r "$log" ] || exit "$status"
awk '
  /^[0-9]+\/[0-9]+ Test: / { test = $3 }
  reason_next { print "skipped " test ": " $0; reason_next = 0; next }
  / Skipped$/ || /: Skipped$/ { reason_next = 1; next }
  /^skipped: / { sub(/^skipped: /, ""); print "skipped " test ": " $0 }
' "$log" | sort -u
exit "$status"
