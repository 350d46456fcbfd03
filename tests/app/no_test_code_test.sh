#!/usr/bin/env bash
# The shipped programs hold none of the test helpers: the file services'
# fault hook is at most a weak reference that nothing defines, and neither
# the injected faults nor SDL's virtual pads are linked in.
#   usage: no_test_code_test.sh PROGRAM...
set -u
failures=0
for program in "$@"; do
  symbols=$(nm -C "$program") || { echo "$program: nm failed"; failures=$((failures + 1)); continue; }
  defined=$(grep -E ' [TtDdBbRrWV] .*(platform::fileFaultAt|platform::faults::|platform::sdl_test::|platform::processes::)' \
    <<<"$symbols")
  if [ -n "$defined" ]; then
    echo "$program holds test code:"
    echo "$defined" | sed 's/^/    /'
    failures=$((failures + 1))
  else
    echo "$program: no test code"
  fi
done
exit $((failures > 0))
