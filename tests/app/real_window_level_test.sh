#!/usr/bin/env bash
# A level file walked in the real window under a virtual X server: a save of
# the file shows the new level, a faulty save keeps the picture and names its
# fault on standard error, and while the window is minimized (the loop waits
# in the message queue) a save is still taken up. Escape then ends the walk
# with status 0.
#   usage: real_window_level_test.sh BUILD_DIR
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: real_window_level_test.sh BUILD_DIR}" && pwd)
for tool in Xvfb matchbox-window-manager xdotool xwininfo import convert compare awk; do
  command -v "$tool" >/dev/null || { echo "real-window level test: $tool is missing"; exit 1; }
done
source "$here/x_session.sh"

work=$(mktemp -d)
cleanup() {
  x_session_stop
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "real-window level test FAILED: $*"
  [ -f "$work/game.log" ] && sed 's/^/    game: /' "$work/game.log"
  exit 1
}

# A room of 7 x 7 cells, the camera in its west part looking east; $1 is the
# row of the room's middle (the one the camera looks along).
room() {
  printf 'vantorel-level 1\nname = A room\nstart = 1.5 3.5 4.712389\ngrid\n'
  printf '1111111\n1.....1\n1.....1\n%s\n1.....1\n1.....1\n1111111\n' "$1"
}
save() {
  # As editors save: a new file renamed over the old one.
  cat >"$work/room.level.new"
  mv "$work/room.level.new" "$work/room.level"
}

# Waits up to 10 s for a line of the game's standard error holding TEXT.
wait_for_line() {
  for _ in $(seq 100); do
    grep -qF -- "$1" "$work/game.log" && return 0
    kill -0 "$x_session_program_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

room '1.....1' >"$work/room.level"
x_session_start 640x480 || fail "the virtual X session did not start"
x_session_launch "$work/game.log" env -C "$work" "$build/app/vantorel" --no-config --window 640x480 \
  --data "$build/share/vantorel" --level "$work/room.level"
window=$(x_session_wait_window '^Vantorel$' "$x_session_program_pid") || fail "no window titled Vantorel appeared"
x_session_settled_shot "$work/empty.png" || fail "the empty room did not settle"

# A pillar straight ahead: the picture changes.
room '1...2.1' | save
x_session_changed_shot "$work/empty.png" "$work/pillar.png" || fail "the saved level did not show"
# The notice of the level loaded is gone after about three seconds.
sleep 3.2
x_session_settled_shot "$work/pillar.png" || fail "the pillar did not settle"
[ "$(x_session_differing_pixels "$work/empty.png" "$work/pillar.png")" -gt 1000 ] ||
  fail "the pillar is not in the picture"

# A faulty save: its fault on standard error, the picture as it was.
room '......1' | save
wait_for_line "room.level:8:1: open cell on the border (row 3, column 0)" || fail "no fault line for the faulty save"
# Its notice shows over the view for about three seconds, then goes.
sleep 3.2
x_session_settled_shot "$work/kept.png" || fail "the picture did not settle after the faulty save"
[ "$(x_session_differing_pixels "$work/pillar.png" "$work/kept.png")" = 0 ] ||
  fail "a faulty save changed the picture"

# Minimized, the loop waits for messages; a save is taken up all the same.
timeout 5 xdotool windowminimize "$window" || fail "the window could not be minimized"
sleep 0.5
lines=$(grep -c 'open cell on the border' "$work/game.log")
room '.2....1' | save
for _ in $(seq 100); do
  [ "$(grep -c 'open cell on the border' "$work/game.log")" -gt "$lines" ] && break
  sleep 0.1
done
[ "$(grep -c 'open cell on the border' "$work/game.log")" -gt "$lines" ] ||
  fail "a faulty save while minimized was not taken up"

timeout 5 xdotool windowactivate --sync "$window" >/dev/null 2>&1 || timeout 5 xdotool windowmap "$window" || true
sleep 0.3
x_session_press Escape
x_session_wait_exit "$x_session_program_pid" 50 || fail "Escape did not end the walk"
[ "$x_session_exit_status" = 0 ] || fail "the walk ended with status $x_session_exit_status"
echo "real-window level test passed"
