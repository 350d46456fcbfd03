#!/usr/bin/env bash
# The benchmark's command line as a user meets it: --help prints the usage on
# stdout and succeeds; a bad option or value is refused before anything runs,
# with status 2 and one line on stderr that names it; the number of drawing
# threads follows the processors the process may run on; several numbers of
# threads are all timed in one run.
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
refused "bad value '0' for '--threads': not " --threads 0
refused "bad value '1,2,' for '--threads': not " --threads=1,2,
refused "bad value '320x240,9x0' for '--size': not " --size 320x240,9x0

# Without --threads the frame is drawn by the processors the process may run
# on, at most 8: as many as nproc counts, and 1 when taskset leaves one.
drawn_by() {
  timeout 120 "$@" --quick --size 16x12 --case 0,0,1 2>"$work/err" | sed -n 's/^case .* threads=\([0-9]*\) .*/\1/p'
}
expected=$(nproc)
[ "$expected" -gt 8 ] && expected=8
got=$(drawn_by "$bench")
if [ "$got" != "$expected" ]; then
  echo "default threads: $got, expected $expected; $(cat "$work/err")"
  failures=$((failures + 1))
fi
first=$(taskset -pc $$ | sed 's/.*: //; s/[-,].*//')
got=$(drawn_by taskset -c "$first" "$bench")
if [ "$got" != 1 ]; then
  echo "default threads on one processor: $got, expected 1; $(cat "$work/err")"
  failures=$((failures + 1))
fi
got=$(drawn_by "$bench" --threads 3)
if [ "$got" != 3 ]; then
  echo "--threads 3: $got; $(cat "$work/err")"
  failures=$((failures + 1))
fi

# Several counts in one run: a case line for each, the speed-up of each
# against one thread, and the machine's own speed-up for every count above 1.
timeout 120 "$bench" --quick --size 16x12 --case 0,0,1 --threads 1,3 >"$work/out" 2>"$work/err"
status=$?
counts=$(sed -n 's/^case .* threads=\([0-9]*\) .*speedup=\([0-9.]*\)$/\1:\2/p' "$work/out" | sed 's/:[0-9.][0-9.]*$/:n/' | tr '\n' ' ')
ceilings=$(grep -cE '^ceiling size=16x12 threads=3 vector_speedup=[0-9.]+ store_speedup=[0-9.]+$' "$work/out")
if [ "$status" -ne 0 ] || [ "$counts" != "1:n 3:n " ] || [ "$ceilings" -ne 1 ] || grep -q '^ceiling .*threads=1 ' "$work/out"; then
  echo "--threads 1,3: status $status, counts '$counts', ceiling lines $ceilings; $(cat "$work/err")"
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] && echo "bench command line: all checks passed"
exit "$failures"
