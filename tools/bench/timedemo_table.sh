#!/usr/bin/env bash
# The timedemo table: the repository demo held at 640 x 480 and 1280 x 960,
# presented by copy and by flip, played headless and in the real window under
# a virtual X server (a desktop without a graphics processor). Each cell is
# the fastest of several runs, the headless and windowed runs interleaved;
# the last column is the windowed FPS as a share of the headless FPS.
#   usage: tools/bench/timedemo_table.sh BUILD_DIR [DEMO] [RUNS]
#          (default DEMO: demos/walk.demo, RUNS: 3)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: timedemo_table.sh BUILD_DIR [DEMO] [RUNS]}" && pwd)
demo_file=$(realpath "${2:-$root/demos/walk.demo}")
runs=${3:-3}
for tool in Xvfb matchbox-window-manager; do
  command -v "$tool" >/dev/null || { echo "timedemo table: $tool is missing"; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=""
wm_pid=""

# --- The X session ----------------------------------------------------------

start_x_server() {
  local fifo="$work/displayfd" number=""
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  read -r -t 10 number <"$fifo" || true
  rm -f "$fifo"
  [ -n "$number" ] || { echo "timedemo table: the virtual X server did not start"; exit 1; }
  export DISPLAY=":$number"
}

start_window_manager() {
  matchbox-window-manager -use_titlebar no >"$work/wm.log" 2>&1 &
  wm_pid=$!
  sleep 0.5
}

stop_x_session() {
  if [ -n "$wm_pid" ]; then kill "$wm_pid" 2>/dev/null || true; wait "$wm_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  wm_pid=""
  xvfb_pid=""
}

cleanup() {
  stop_x_session
  rm -rf "$work"
}
trap cleanup EXIT

# --- The runs -----------------------------------------------------------------

# The FPS of one timedemo run (the summary line's "N FPS").
fps_of() {
  (cd "$work" && "$build/app/vantorel" --timedemo "$@") 2>"$work/run.err" |
    sed -n 's/.* \([0-9.]*\) FPS;.*/\1/p'
}

best() { printf '%s\n' "$@" | sort -g | tail -n 1; }

start_x_server
start_window_manager
"$build/tools/textures/vantorel-textures" "$work" >/dev/null

printf '| size | present | frames | headless FPS | Xvfb FPS | Xvfb / headless |\n'
printf '|---|---|---|---|---|---|\n'
for size in 640x480 1280x960; do
  for present in copy flip; do
    variant="$work/walk-$size-$present.demo"
    "$build/tools/demo_variant/vantorel-demo-variant" "$demo_file" "$variant" --size "$size" --present "$present"
    frames=$("$build/app/vantorel" --timedemo "$variant" --headless 2>/dev/null | sed -n 's/.*: \([0-9]*\) frames.*/\1/p')
    headless=()
    windowed=()
    for _ in $(seq "$runs"); do
      headless+=("$(fps_of "$variant" --headless)")
      windowed+=("$(fps_of "$variant")")
    done
    h=$(best "${headless[@]}")
    w=$(best "${windowed[@]}")
    share=$(awk -v h="$h" -v w="$w" 'BEGIN { if (h > 0) printf "%.0f%%", 100 * w / h; else print "-" }')
    printf '| %s | %s | %s | %s | %s | %s |\n' "${size/x/ x }" "$present" "$frames" "$h" "$w" "$share"
  done
done
