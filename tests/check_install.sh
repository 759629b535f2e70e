#!/bin/sh
# Installs the build tree into a temporary prefix and checks what arrives:
# both programs, their generator links (each run without arguments writes an
# instance its program solves), factorcheck (which passes the installed
# wordfactor), and the manual pages.
# Usage: check_install.sh BUILD_DIR [EMULATOR...]
# With an emulator (a cross build's), the programs run through it, and
# factorcheck, which starts the target's programs itself, is not run.
set -eu
build=$1
shift
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" > /dev/null
for program in wordfactor longfactor; do
  bin="$prefix/bin"
  test -x "$bin/$program" || { echo "missing $bin/$program"; exit 1; }
  test -L "$bin/$program-generate" || { echo "missing link $bin/$program-generate"; exit 1; }
  test "$(readlink "$bin/$program-generate")" = "$program" || { echo "link does not name $program"; exit 1; }
  "$@" "$bin/$program-generate" > "$prefix/instance.txt" 2> /dev/null
  "$@" "$bin/$program" < "$prefix/instance.txt" > /dev/null || { echo "$program rejects its instance"; exit 1; }
  page=$(find "$prefix" -path "*/man1/$program.1")
  test -n "$page" || { echo "missing page $program.1"; exit 1; }
  alias=$(find "$prefix" -path "*/man1/$program-generate.1")
  test -n "$alias" || { echo "missing page $program-generate.1"; exit 1; }
  if man --help 2>&1 | grep -q -- '--local-file'; then
    MANWIDTH=80 man -l "$page" | grep -q "$program" || { echo "man -l cannot render $page"; exit 1; }
    (cd "$(dirname "$alias")/.." && MANWIDTH=80 man -l "$alias") | grep -q "$program" ||
      { echo "man -l cannot render $alias"; exit 1; }
  fi
done
test -x "$prefix/bin/factorcheck" || { echo "missing $prefix/bin/factorcheck"; exit 1; }
if [ $# -eq 0 ]; then
  "$prefix/bin/factorcheck" --seed 1 --count 5 wordfactor "$prefix/bin/wordfactor" > /dev/null ||
    { echo "the installed factorcheck fails the installed wordfactor"; exit 1; }
else
  echo "under the emulator: the installed factorcheck is not run"
fi
test -n "$(find "$prefix" -path '*/man1/factorcheck.1')" || { echo "missing page factorcheck.1"; exit 1; }
echo "install into $prefix: programs, links and pages in place"
