#!/usr/bin/env bash
# Records demos/walk.demo: about a minute's walk through the whole level with
# every setting and display mode, made with vantorel --record and key presses
# as a person makes them. Needs an X display with a window manager (DISPLAY
# set) and xdotool; the textures are generated in a scratch folder.
#   usage: demos/record_walk.sh BUILD_DIR [OUT]   (default OUT: demos/walk.demo)
set -euo pipefail
build=$(cd "${1:?usage: record_walk.sh BUILD_DIR [OUT]}" && pwd)
out=$(realpath -m "${2:-$(dirname "$0")/walk.demo}")
work=$(mktemp -d)
game_pid=""
cleanup() {
  if [ -n "$game_pid" ]; then kill "$game_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

press() {
  xdotool keydown "$1"
  sleep "${2:-0.15}"
  xdotool keyup "$1"
}
# Turns by n mouse counts, spread over a few frames.
turn() {
  local step=$(($1 / 10))
  for _ in $(seq 10); do
    xdotool mousemove_relative -- "$step" 0
    sleep 0.03
  done
}

"$build/tools/textures/vantorel-textures" "$work" >/dev/null
(cd "$work" && exec "$build/app/vantorel" --record "$out") &
game_pid=$!
window_id=""
for _ in $(seq 100); do
  window_id=$(xdotool search --name '^Vantorel$' 2>/dev/null | head -n 1 || true)
  [ -n "$window_id" ] && break
  sleep 0.05
done
[ -n "$window_id" ] || { echo "no window titled Vantorel appeared"; exit 1; }
xdotool windowactivate "$window_id" >/dev/null 2>&1 || true
sleep 1
# Most of the walk at 1280 x 960, where frames come slowest: the file stays
# small and a timedemo of it short.
press F12

# The left hall with its pillars: down the first aisle into the far wall,
# sliding along it, with the help panel shown.
press h
press Up 1.4
turn 300
press Up 1.2
press Left 0.6
# Every filter and MIP mode on the way.
press l; sleep 0.8; press l; sleep 0.8; press l; sleep 0.8; press l
press m; sleep 0.8; press m; sleep 0.8; press m
turn 300
press Up 1.5
press h
# The eye up and down, smoothing off and on.
press Home 0.8
press End 1.2
press f
turn -200
press Up 1.0
press f
# The display modes, walking on.
press F1; press Up 0.8
press F3; press Up 0.8
press F4; turn 400
press F11; press Up 0.8
press F12; press Up 0.8
# Banded drawing and presentation by flip, off and on again.
press b; press Up 0.6; press b
press s; press Up 0.6; press s
# Collision off: through the walls into the right half, along the rooms
# there and back again.
press v
turn 200
press Up 2.5
turn 300
press Up 2.0
press Right 1.0
turn 300
press Up 2.5
# The floor alone for a while, then the walls again.
press w; press Up 1.5; press w
turn 400
press Up 3.0
turn 300
press Up 2.5
press Left 1.0
turn -300
press Up 3.0
turn 500
press Up 3.0
press v
press Down 1.0
turn 200
press Up 1.5
sleep 1
press Escape
wait "$game_pid"
game_pid=""
echo "recorded $out: $(stat -c %s "$out") bytes"
