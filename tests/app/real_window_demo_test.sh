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
source "$(dirname "$0")/x_session.sh"

cleanup() {
  x_session_stop
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "real-window demo test FAILED: $*"
  [ -f "$work/game.log" ] && sed 's/^/    game: /' "$work/game.log"
  exit 1
}

# Starts vantorel with these options in the folder of the textures, waits for
# its window and gives it the focus.
start_game() {
  x_session_launch "$work/game.log" env -C "$work" "$build/app/vantorel" "$@"
  local window_id
  window_id=$(x_session_wait_window '^Vantorel$' "$x_session_program_pid") ||
    fail "no window titled Vantorel appeared (or vantorel $* ended at start-up)"
  xdotool windowactivate "$window_id" >/dev/null 2>&1 || true
  xdotool windowfocus "$window_id" >/dev/null 2>&1 || true
}

# Waits up to $1 seconds for the program to end; its exit status in $status.
wait_game() {
  x_session_wait_exit "$x_session_program_pid" $(($1 * 10)) || return 1
  status=$x_session_exit_status
  x_session_program_pid=""
}

press() { x_session_press "$@"; }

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

x_session_start 1280x1024 || fail "the virtual X session did not start"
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
kill -TERM "$x_session_program_pid"
wait_game 5 || fail "SIGTERM did not end the recording"
(cd "$work" && "$build/app/vantorel" --timedemo "$work/cut.demo" --headless) >"$work/timedemo.txt" 2>&1 ||
  fail "the recording cut by SIGTERM does not play: $(cat "$work/timedemo.txt")"
echo "SIGTERM: $(cat "$work/timedemo.txt")"
echo "real-window demo test passed"
