#!/usr/bin/env bash
# Checks that every test filter of tools/done-filters.txt still selects tests:
# each alternative of a filter (the parts between "|") must name at least one
# test of the build, as ctest -R would match it. A renamed or removed test
# that a filter still names fails the check.
#   tools/check-done-filters.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-${QUOR_BUILD_DIR:-$root/build}}"
list="$(mktemp)"
trap 'rm -f "$list"' EXIT
# "  Test #12: Suite.Name" -> "Suite.Name"
ctest --test-dir "$build" -N | sed -n 's/^ *Test *#[0-9]*: //p' >"$list"
if [ ! -s "$list" ]; then
  echo "check-done-filters: no tests listed in $build" >&2
  exit 1
fi
failed=0
while IFS=$'\t' read -r filter title; do
  case "$filter" in '' | '#'*) continue ;; esac
  IFS='|' read -r -a terms <<<"$filter"
  for term in "${terms[@]}"; do
    if ! grep -Eq -- "$term" "$list"; then
      echo "selects no test: '$term' of '$filter' ($title)"
      failed=1
    fi
  done
done <"$root/tools/done-filters.txt"
if [ "$failed" -ne 0 ]; then
  exit 1
fi
echo "every filter of tools/done-filters.txt selects tests"
