#!/bin/sh
# Renders a manual page and fails on any warning: check_man_page.sh PAGE
set -eu
page=$1
warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
if command -v man > /dev/null 2>&1; then
  warnings="$warnings$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 > /dev/null)"
fi
if [ -n "$warnings" ]; then
  printf '%s\n' "$warnings"
  exit 1
fi
echo "$page renders without warnings"
