#!/usr/bin/env bash
# Another X client destroys the program's window (xdotool windowclose, an
# XDestroyWindow, not a close request) while the program waits: during a
# long recorded pause of a paced playback, full screen and in a window, and
# while the walk waits inactive without the focus. Each time the program
# must end within a few seconds, with the status of a window closed from
# outside (0).
#   usage: real_window_close_test.sh BUILD_DIR
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: real_window_close_test.sh BUILD_DIR}" && pwd)
for tool in Xvfb matchbox-window-manager xdotool xwininfo import convert compare awk; do
  command -v "$tool" >/dev/null || { echo "real-window close test: $tool is missing"; exit 1; }
done
source "$here/x_session.sh"

work=$(mktemp -d)
cleanup() {
  x_session_stop
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "real-window close test FAILED: $*"
  [ -f "$work/game.log" ] && sed 's/^/    game: /' "$work/game.log"
  exit 1
}

xdo() { timeout 5 xdotool "$@"; }

# Starts vantorel with these options in the folder of the textures and waits
# until its window shows walls and floor; its id goes to window_id (read once
# the picture is there: SDL may replace its first X window).
start_game() {
  x_session_launch "$work/game.log" env -C "$work" "$build/app/vantorel" "$@"
  x_session_wait_window '^Vantorel$' "$x_session_program_pid" >/dev/null ||
    fail "no window titled Vantorel appeared (vantorel $*)"
  local colours=0
  for _ in $(seq 50); do
    x_session_shot "$work/start.png" || fail "no screenshot"
    colours=$(awk -v n="$(convert "$work/start.png" -format '%k' info:)" 'BEGIN { printf "%d\n", n + 0 }')
    [ "$colours" -gt 64 ] && break
    kill -0 "$x_session_program_pid" 2>/dev/null || fail "vantorel $* ended at start-up"
    sleep 0.1
  done
  [ "$colours" -gt 64 ] || fail "walls and floor are not drawn (vantorel $*)"
  window_id=$(x_session_wait_window '^Vantorel$' "$x_session_program_pid") || fail "the window went away (vantorel $*)"
}

# The whole screen is compared, the frame counter's rows too: it changes
# while frames are drawn.
x_session_unsteady_rows=0
# Waits up to 10 s until the whole screen holds still: no frame is drawn any
# more (a playback waiting out its pause, a walk waiting inactive).
no_frames_drawn() {
  x_session_settled_shot "$work/$1.png" || fail "frames are still drawn ($1)"
}
# Waits up to 10 s until the screen changes from one shot to the next: the
# walk draws frames.
frames_drawn() {
  local end=$(($(date +%s) + 10))
  x_session_shot "$work/$1.png" || fail "no screenshot $1"
  while [ "$(date +%s)" -lt "$end" ]; do
    sleep 0.1
    mv "$work/$1.png" "$work/$1.previous.png"
    x_session_shot "$work/$1.png" || fail "no screenshot $1"
    [ "$(x_session_differing_pixels "$work/$1.previous.png" "$work/$1.png")" = 0 ] || return 0
  done
  fail "no frames are drawn ($1)"
}

# Destroys the window from another client; the program must end within 3 s
# with status 0.
destroy_window_and_expect_end() {
  local what=$1
  kill -0 "$x_session_program_pid" 2>/dev/null || fail "$what: the program ended before its window was destroyed"
  xdo windowclose "$window_id" 2>/dev/null || fail "xdotool could not destroy the window ($what)"
  x_session_wait_exit "$x_session_program_pid" 30 || fail "$what: the program went on for 3 s after its window was destroyed"
  x_session_program_pid=""
  [ "$x_session_exit_status" = 0 ] || fail "$what: ended with status $x_session_exit_status"
  echo "$what: window destroyed by another client, ended with status 0"
}

x_session_start 1280x1024 || fail "no X session"
"$build/tools/textures/vantorel-textures" "$work" >/dev/null || fail "could not generate the textures"
# Two seconds of turning, then a pause of ten minutes, then Escape.
"$build/tests/app/app_pause_demo" "$work/pause.demo" 600 || fail "could not write the demo with a pause"

# --- A paced playback waiting out the pause. The demo turns the view with
# every pass until the pause, so the screen holds still only in the pause.
# Full screen, destroying the window also unmaps it, and SDL reports the
# window minimised and resized; in a window it reports nothing but the
# destruction.
for way in "full screen" "in a window"; do
  if [ "$way" = "full screen" ]; then options=(); else options=(--window 800x600); fi
  start_game --play "$work/pause.demo" "${options[@]}"
  no_frames_drawn "pause_${#options[@]}"
  destroy_window_and_expect_end "playback during a long pause, $way"
done

# --- The walk, inactive: the focus goes to the root window, the walk stops
# drawing and blocks in the message wait.
root_id=$(xwininfo -root | awk '/Window id:/ { print $4 }')
[ -n "$root_id" ] || fail "no id of the root window"
start_game --window 800x600
xdo windowactivate "$window_id" >/dev/null 2>&1 || true
xdo windowfocus "$window_id" >/dev/null 2>&1 || true
frames_drawn active
xdo windowfocus "$root_id" 2>/dev/null || fail "xdotool could not move the focus away"
no_frames_drawn inactive
destroy_window_and_expect_end "walk waiting inactive"

echo "real-window close test passed"
