#!/usr/bin/env bash
# The benchmark's command line as a user meets it: --help prints the usage on
# stdout and succeeds; a bad option or value is refused before anything runs,
# with status 2 and one line on stderr that names it.
set -u
bench="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

timeout 60 "$bench" --help >"$work/out" 2>"$work/err"
status=$?
if [ "$status" -ne 0 ] || ! grep -q '^usage: vantorel-bench' "$work/out" || [ -s "$work/err" ]; then
  echo "--help: status $status, stdout $(head -c 80 "$work/out"), stderr $(cat "$work/err")"
  failures=$((failures + 1))
fi

refused() {
  local expected="$1"
  shift
  timeout 60 "$bench" "$@" >"$work/out" 2>"$work/err"
  local status=$?
  if [ "$status" -ne 2 ] || [ -s "$work/out" ] || [ "$(wc -l <"$work/err")" -ne 1 ] ||
    ! grep -qF -- "$expected" "$work/err"; then
    echo "$*: status $status, stdout $(head -c 80 "$work/out"), stderr $(cat "$work/err")"
    failures=$((failures + 1))
  fi
}
refused "bad value '9,9,9' for '--case': not " --case 9,9,9
refused "bad value '-5,1,1' for '--case': not " --case=-5,1,1
refused "unknown option '--bogus'" --bogus
refused "bad value '0x480' for '--size': not " --size 0x480
refused "missing value after '--textures'" --textures

[ "$failures" -eq 0 ] && echo "bench command line: all checks passed"
exit "$failures"
