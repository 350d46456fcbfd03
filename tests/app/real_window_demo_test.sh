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
  timeout 5 xdotool windowactivate "$window_id" >/dev/null 2>&1 || true
  timeout 5 xdotool windowfocus "$window_id" >/dev/null 2>&1 || true
}

# Waits up to $1 seconds for the program to end; its exit status in $status.
wait_game() {
  x_session_wait_exit "$x_session_program_pid" $(($1 * 10)) || return 1
  status=$x_session_exit_status
  x_session_program_pid=""
}

press() { x_session_press "$@"; }

# Shots are compared below the text row (picture rows 20 and down: the frame
# counter above them shows each frame's own rate). The 640 x 480 picture is
# scaled by 2 onto the screen below a 32-row bar.
x_session_unsteady_rows=72
shot() { x_session_shot "$work/$1.png" || fail "no screenshot $1"; }
settled() { x_session_settled_shot "$work/$1.png" || fail "the picture did not settle ($1)"; }
changed() { x_session_changed_shot "$work/$1.png" "$work/$2.png" || fail "the picture did not change and settle ($2)"; }
differing_pixels() { x_session_differing_pixels "$work/$1.png" "$work/$2.png"; }

# --- The test -------------------------------------------------------------------

x_session_start 1280x1024 || fail "the virtual X session did not start"
"$build/tools/textures/vantorel-textures" "$work" >/dev/null || fail "could not generate the textures"

# Record: a walk, a turn, some settings, then a still spell, then Escape.
start_game --record "$work/walk.demo"
settled start
press Up 0.6
for _ in $(seq 8); do
  timeout 5 xdotool mousemove_relative -- 30 0
  sleep 0.03
done
press Right 0.3
press m
press l
settled before_panel
press h
changed before_panel recorded
# The still spell that the playback must show: two seconds without input.
sleep 2.0
press Escape
wait_game 5 || fail "Escape did not end the recording"
[ "$status" = 0 ] || fail "the recording ended with status $status"
[ -s "$work/walk.demo" ] || fail "no demo file was written"
moved=$(differing_pixels start recorded)
[ "$moved" != error ] && [ "$moved" -gt 20000 ] || fail "the walk did not change the picture ($moved pixels)"
echo "recorded: $(stat -c %s "$work/walk.demo") bytes; the walk changed $moved pixels"

# Play back, paced: the walk comes to the still spell, whose picture must be
# the recorded one to the pixel. The screen is watched until it shows that
# picture (or the playback ends, or 30 s pass), so no wall-clock offset has
# to line the shots up.
start_game --play "$work/walk.demo"
fewest=""
matched=0
end=$(($(date +%s) + 30))
while [ "$(date +%s)" -lt "$end" ] && kill -0 "$x_session_program_pid" 2>/dev/null; do
  shot played
  differ=$(differing_pixels recorded played)
  [ "$differ" = 0 ] && { matched=1; break; }
  [ "$differ" != error ] && { [ -z "$fewest" ] || [ "$differ" -lt "$fewest" ]; } && fewest=$differ
  sleep 0.05
done
[ "$matched" = 1 ] || fail "the playback never showed the recorded picture (at best ${fewest:-all} pixels differ)"
# Paced playback draws every recorded frame: on a loaded machine it may run
# behind the recorded time, so it gets a generous bound to reach its end.
wait_game 30 || fail "the playback did not end by itself"
[ "$status" = 0 ] || fail "the playback ended with status $status"
echo "played back: the same picture; ended by itself with status 0"

# A recording ended by SIGTERM leaves a whole file.
start_game --record "$work/cut.demo"
settled cut_start
press Up 0.4
kill -TERM "$x_session_program_pid"
wait_game 5 || fail "SIGTERM did not end the recording"
(cd "$work" && timeout 60 "$build/app/vantorel" --timedemo "$work/cut.demo" --headless) >"$work/timedemo.txt" 2>&1 ||
  fail "the recording cut by SIGTERM does not play: $(cat "$work/timedemo.txt")"
echo "SIGTERM: $(cat "$work/timedemo.txt")"
echo "real-window demo test passed"
