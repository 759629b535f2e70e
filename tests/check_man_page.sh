#!/bin/sh
# Renders a manual page and fails on any warning: check_man_page.sh PAGE
set -eu
page=$1
warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
# man-db's man renders a file by path and reports its warnings too.
if man --help 2>&1 | grep -q -- '--warnings'; then
  warnings="$warnings$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 > /dev/null)"
fi
if [ -n "$warnings" ]; then
  printf '%s\n' "$warnings"
  exit 1
fi
echo "$page renders without warnings"
