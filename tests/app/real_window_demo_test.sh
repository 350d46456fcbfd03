#!/usr/bin/env bash
# Demos in the real window under a virtual X server: records a short walk
# made with key presses as a person makes them (and the mouse), plays it back
# with --play and checks that the playback shows the same picture as the
# recording did; then checks that a recording ended by SIGTERM still leaves a
# whole file that a headless timedemo plays.
#   usage: real_window_demo_test.sh BUILD_DIR
set -euo pipefail

build=$(cd "${1:?usage: real_window_demo_test.sh BUILD_DIR}" && pwd)
for tool in Xvfb matchbox-window-manager xdotool import convert compare; do
  command -v "$tool" >/dev/null || { echo "real-window demo test: $tool is missing"; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=""
wm_pid=""
game_pid=""

# --- The X session ----------------------------------------------------------

# Starts Xvfb on a display it picks itself (-displayfd) and exports DISPLAY.
start_x_server() {
  local fifo="$work/displayfd"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  local number=""
  read -r -t 10 number <"$fifo" || true
  rm -f "$fifo"
  [ -n "$number" ] || fail "the virtual X server did not start"
  export DISPLAY=":$number"
  for _ in $(seq 50); do
    xdotool getmouselocation >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  fail "the virtual X server does not answer"
}

start_window_manager() {
  matchbox-window-manager -use_titlebar no >"$work/wm.log" 2>&1 &
  wm_pid=$!
  sleep 0.5
}

# Ends what this script started, by process id, newest first.
stop_x_session() {
  if [ -n "$game_pid" ]; then kill "$game_pid" 2>/dev/null || true; wait "$game_pid" 2>/dev/null || true; fi
  if [ -n "$wm_pid" ]; then kill "$wm_pid" 2>/dev/null || true; wait "$wm_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  game_pid=""
  wm_pid=""
  xvfb_pid=""
}

cleanup() {
  stop_x_session
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "real-window demo test FAILED: $*"
  [ -f "$work/game.log" ] && sed 's/^/    game: /' "$work/game.log"
  exit 1
}

# --- The program --------------------------------------------------------------

# Starts vantorel with these options in the folder of the textures, waits for
# its window and gives it the focus.
start_game() {
  (cd "$work" && exec "$build/app/vantorel" "$@") >"$work/game.log" 2>&1 &
  game_pid=$!
  local window_id=""
  for _ in $(seq 100); do
    window_id=$(xdotool search --name '^Vantorel$' 2>/dev/null | head -n 1 || true)
    [ -n "$window_id" ] && break
    kill -0 "$game_pid" 2>/dev/null || fail "vantorel $* ended at start-up"
    sleep 0.05
  done
  [ -n "$window_id" ] || fail "no window titled Vantorel appeared"
  xdotool windowactivate "$window_id" >/dev/null 2>&1 || true
  xdotool windowfocus "$window_id" >/dev/null 2>&1 || true
}

# Waits up to $1 seconds for the program to end; its exit status in $status.
wait_game() {
  status=""
  local tenths=$(($1 * 10))
  for _ in $(seq "$tenths"); do
    if ! kill -0 "$game_pid" 2>/dev/null; then
      wait "$game_pid" && status=0 || status=$?
      game_pid=""
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# A key pressed as a person presses it: down, held, up.
press() {
  xdotool keydown "$1"
  sleep "${2:-0.15}"
  xdotool keyup "$1"
}

now() { date +%s.%N; }
shot() { import -window root "$work/$1.png"; }

# Pixels that differ between two shots below the text row (picture rows 20
# and down: the frame counter above them shows each frame's own rate). The
# 640 x 480 picture is scaled by 2 onto the screen below a 32-row bar.
differing_pixels() {
  local n
  convert "$work/$1.png" -crop 1280x920+0+72 +repage "$work/$1.view.png"
  convert "$work/$2.png" -crop 1280x920+0+72 +repage "$work/$2.view.png"
  n=$(compare -metric AE "$work/$1.view.png" "$work/$2.view.png" null: 2>&1 >/dev/null || true)
  n=${n%% *}
  # compare may print 1.22682e+06: read it as a number whatever the notation.
  awk -v n="$n" 'BEGIN { if (n ~ /^[0-9.eE+-]+$/) printf "%d\n", n + 0; else print "error" }'
}

# --- The test -------------------------------------------------------------------

start_x_server
start_window_manager
"$build/tools/textures/vantorel-textures" "$work" >/dev/null || fail "could not generate the textures"

# Record: a walk, a turn, some settings, then a still spell, then Escape.
start_game --record "$work/walk.demo"
sleep 1.0
started=$(now)
shot start
press Up 0.6
for _ in $(seq 8); do
  xdotool mousemove_relative -- 30 0
  sleep 0.03
done
press Right 0.3
press m
press l
press h
sleep 2.0
shot_at=$(awk -v a="$(now)" -v b="$started" 'BEGIN { print a - b }')
shot recorded
sleep 2.0
press Escape
wait_game 5 || fail "Escape did not end the recording"
[ "$status" = 0 ] || fail "the recording ended with status $status"
[ -s "$work/walk.demo" ] || fail "no demo file was written"
moved=$(differing_pixels start recorded)
[ "$moved" != error ] && [ "$moved" -gt 20000 ] || fail "the walk did not change the picture ($moved pixels)"
echo "recorded: $(stat -c %s "$work/walk.demo") bytes; the walk changed $moved pixels"

# Play back, paced: the same moment of the walk shows the same picture.
start_game --play "$work/walk.demo"
sleep 1.0
# The playback's clock starts with its loop, as the recording's did; the shot
# falls in the middle of the still spell.
sleep "$shot_at"
shot played
differ=$(differing_pixels recorded played)
[ "$differ" = 0 ] || fail "the playback shows another picture ($differ pixels differ)"
wait_game 10 || fail "the playback did not end by itself"
[ "$status" = 0 ] || fail "the playback ended with status $status"
echo "played back: the same picture; ended by itself with status 0"

# A recording ended by SIGTERM leaves a whole file.
start_game --record "$work/cut.demo"
sleep 0.8
press Up 0.4
kill -TERM "$game_pid"
wait_game 5 || fail "SIGTERM did not end the recording"
(cd "$work" && "$build/app/vantorel" --timedemo "$work/cut.demo" --headless) >"$work/timedemo.txt" 2>&1 ||
  fail "the recording cut by SIGTERM does not play: $(cat "$work/timedemo.txt")"
echo "SIGTERM: $(cat "$work/timedemo.txt")"
echo "real-window demo test passed"
