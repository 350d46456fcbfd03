#!/usr/bin/env bash
# Starts the real vantorel program under virtual X servers that differ in how
# pictures can reach them, and checks that the walk is drawn in every case:
# a server that cannot see the program's shared memory (the program in an IPC
# namespace of its own, as in a container with the X socket mounted), a
# server without the shared-memory extension, both, and an ordinary one.
# Last, an 8-bit palette server, where the program must refuse with one line
# naming the colour depth and end at once with status 1.
#   usage: real_window_shm_test.sh BUILD_DIR
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: real_window_shm_test.sh BUILD_DIR}" && pwd)
for tool in Xvfb matchbox-window-manager xdotool xprop import convert compare awk unshare timeout; do
  command -v "$tool" >/dev/null || { echo "shared-memory window test: $tool is missing"; exit 1; }
done
source "$here/x_session.sh"

work=$(mktemp -d)
cleanup() {
  x_session_stop
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "shared-memory window test FAILED: $*"
  [ -f "$work/game.log" ] && sed 's/^/    game: /' "$work/game.log"
  exit 1
}

# Any number a tool prints (ImageMagick writes 1.22682e+06 for large counts)
# as a whole number.
to_int() { awk -v value="$1" 'BEGIN { printf "%d\n", value + 0 }'; }
colour_count() { to_int "$(convert "$1" -format '%k' info:)"; }
# Pixels that differ between two shots, below the frame counter's rows (the
# counter changes with every frame; the rest of a still walk does not).
differing() {
  local changed
  changed=$(compare -metric AE "$1[1280x900+0+100]" "$2[1280x900+0+100]" null: 2>&1 >/dev/null || true)
  to_int "${changed%% *}"
}

# A session whose server or window manager did not come up is started once
# more: another session's server that is just ending can hold the display's
# socket for a moment (x_session.sh), and that is no fault of the program.
start_session() {
  x_session_start "$@" >"$work/session.log" && return 0
  x_session_stop
  x_session_start "$@" || { cat "$work/session.log"; return 1; }
}

# Every run gets its own settings and pictures folders.
mkdir -p "$work/home" "$work/config" "$work/pictures" "$work/data"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_PICTURES_DIR="$work/pictures"
"$build/tools/textures/vantorel-textures" "$work/data" >/dev/null || fail "could not generate the textures"

# Waits up to five seconds for the picture: until two shots in a row agree
# and show more than 64 colours (a window still black agrees with itself
# too); prints the colour count of the last shot.
settled_colours() {
  local previous="" shot colours=0
  for i in $(seq 25); do
    shot="$work/shot_$i.png"
    import -window root "$shot"
    colours=$(colour_count "$shot")
    if [ "$colours" -gt 64 ] && [ -n "$previous" ] && [ "$(differing "$previous" "$shot")" -eq 0 ]; then
      break
    fi
    kill -0 "$x_session_program_pid" 2>/dev/null || break
    previous=$shot
    sleep 0.2
  done
  echo "$colours"
}

# name | further Xvfb arguments | what runs the program | lines it may print
# (a pattern every line must match, or "" for none)
note='^Note: the X server cannot reach this program.s shared memory; pictures go through the X connection instead$'
cases=(
  "no shared memory reachable||unshare --ipc|$note"
  "no shared-memory extension|-extension MIT-SHM|env|"
  "neither|-extension MIT-SHM|unshare --ipc|"
  "an ordinary server||env|"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name xvfb_args runner allowed <<<"$entry"
  # shellcheck disable=SC2086  # the Xvfb arguments and the runner are words
  start_session 1280x1024 $xvfb_args || fail "$name: no X session"
  # shellcheck disable=SC2086
  x_session_launch "$work/game.log" timeout -k 2 60 $runner env -C "$work/data" "$build/app/vantorel"
  x_session_wait_window '^Vantorel$' "$x_session_program_pid" >/dev/null || fail "$name: no window titled Vantorel"
  colours=$(settled_colours)
  [ "$colours" -gt 64 ] || fail "$name: no picture (the screen has $colours colours)"
  window_id=$(x_session_wait_window '^Vantorel$' "$x_session_program_pid") || fail "$name: the window went away"
  xdotool windowactivate "$window_id" >/dev/null 2>&1 || true
  xdotool windowfocus "$window_id" >/dev/null 2>&1 || true
  x_session_press Escape
  x_session_wait_exit "$x_session_program_pid" 30 || fail "$name: Escape did not end the walk within 3 s"
  x_session_program_pid=""
  [ "$x_session_exit_status" = 0 ] || fail "$name: the walk ended with status $x_session_exit_status"
  lines=$(grep -c . "$work/game.log" || true)
  if [ -z "$allowed" ]; then
    [ "$lines" -eq 0 ] || fail "$name: the walk printed something"
  else
    [ "$lines" -le 1 ] || fail "$name: the walk printed more than one line"
    [ "$lines" -eq 0 ] || grep -q "$allowed" "$work/game.log" || fail "$name: the walk printed an unexpected line"
  fi
  echo "$name: $colours colours, $lines line(s) printed, Escape ended it with status 0"
  x_session_stop
done

# --- An 8-bit palette display: one line that keeps the message and names the
# depth, status 1, and no box left waiting for a click.
start_session 800x600x8 || fail "no X session at 8 bits"
x_session_launch "$work/game.log" timeout -k 2 30 env -C "$work/data" "$build/app/vantorel"
x_session_wait_exit "$x_session_program_pid" 50 || fail "on an 8-bit display the program still runs after 5 s"
x_session_program_pid=""
[ "$x_session_exit_status" = 1 ] || fail "on an 8-bit display the program ended with status $x_session_exit_status"
expected="vantorel: Error: Could not set displaymode: the display's colour depth is 8 bits; 15 or more are needed"
[ "$(cat "$work/game.log")" = "$expected" ] || fail "on an 8-bit display the program printed something else"
echo "8-bit display: \"$expected\", status 1"
