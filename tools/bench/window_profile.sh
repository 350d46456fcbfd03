#!/usr/bin/env bash
# Where the program's own thread spends the whole frame in the real window:
# the repository walk held in the desktop mode at the size of a virtual X
# screen (shown 1:1), played as a timedemo under `perf record -e cpu-clock`,
# and the symbols that took the main thread's samples, with their shares.
#   usage: tools/bench/window_profile.sh BUILD_DIR [SIZE [THREADS [PRESENT [LINES]]]]
#          (default SIZE: 1920x1080, THREADS: 8, PRESENT: copy, LINES: 15)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: window_profile.sh BUILD_DIR [SIZE [THREADS [PRESENT [LINES]]]]}" && pwd)
size=${2:-1920x1080}
threads=${3:-8}
present=${4:-copy}
lines=${5:-15}
for tool in Xvfb matchbox-window-manager perf; do
  command -v "$tool" >/dev/null || { echo "window profile: $tool is missing"; exit 1; }
done

work=$(mktemp -d)
source "$root/tests/app/x_session.sh"
cleanup() {
  x_session_stop
  rm -rf "$work"
}
trap cleanup EXIT

tools=$root/build/release/tools
[ -x "$tools/demo_variant/vantorel-demo-variant" ] || tools=$build/tools
"$tools/textures/vantorel-textures" "$work" >/dev/null
x_session_start "$size" >"$work/session.log" || { cat "$work/session.log"; exit 1; }
demo="$work/walk.demo"
"$tools/demo_variant/vantorel-demo-variant" "$root/demos/walk.demo" "$demo" --size "$size" --desktop \
  --present "$present" --frames 1500
(cd "$work" && timeout 300 perf record -q -e cpu-clock -F 2000 -o "$work/perf.data" \
  "$build/app/vantorel" --timedemo "$demo" --threads "$threads") >"$work/run.out" 2>"$work/run.err" ||
  { cat "$work/run.err"; exit 1; }
sed 's/^/# /' "$work/run.out"
# The main thread is the process's first: the lowest thread id of the program.
pid=$(perf report -i "$work/perf.data" --stdio --sort pid 2>/dev/null | grep -oE '[0-9]+:vantorel' | cut -d: -f1 | sort -n |
  head -n 1)
echo "# the main thread ($pid):"
perf report -i "$work/perf.data" --stdio --tid "$pid" --sort symbol --percentage relative 2>/dev/null |
  grep -E '^ +[0-9.]+%' | head -n "$lines"
