#!/usr/bin/env bash
# How frames reach the real window on a virtual X server:
#   - the screen shows the same pixels whether one thread or eight draw and
#     present the frame: in the desktop mode, drawn straight into the images
#     the server shows (by copy and by flip, banded and direct, and at a frame
#     limit, where the paced frames draw on fewer threads), and in 4:3
#     modes copied, doubled or enlarged into the screen in row slices;
#   - a window made 1 pixel wide in a 4:3 mode (a picture of no rows; the
#     window's least size taken from it, as a desktop may ignore it) shows
#     nothing and keeps its way: widened again it shows the walk, and the
#     walk never says that pictures went another way.
# With an earlier build folder, each case's screen is also compared with the
# one that build shows (what the screen showed before a change).
# Every run has settings and pictures folders of its own.
#   usage: real_window_present_test.sh BUILD_DIR [EARLIER_BUILD_DIR]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: real_window_present_test.sh BUILD_DIR [EARLIER_BUILD_DIR]}" && pwd)
earlier=""
[ -n "${2:-}" ] && earlier=$(cd "$2" && pwd)
for tool in Xvfb matchbox-window-manager openbox xdotool xprop xwininfo import convert compare; do
  command -v "$tool" >/dev/null || { echo "present window test: $tool is missing"; exit 1; }
done
source "$here/x_session.sh"

work=$(mktemp -d)
wm_pid=""
cleanup() {
  x_session_end_process "$wm_pid"
  x_session_stop
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "present window test FAILED: $*"
  [ -f "$work/game.log" ] && sed 's/^/    game: /' "$work/game.log"
  exit 1
}

"$build/tools/textures/vantorel-textures" "$work" >/dev/null || fail "could not generate the textures"

# Starts the walk with these options in the folder of the textures and waits
# for its window; its id goes to $window.
window=""
program=$build/app/vantorel
start_walk() {
  x_session_launch "$work/game.log" env -C "$work" "$program" "$@"
  window=$(x_session_wait_window '^Vantorel$' "$x_session_program_pid") || fail "no window for vantorel $*"
  timeout 5 xdotool windowactivate "$window" >/dev/null 2>&1 || true
  timeout 5 xdotool windowfocus "$window" >/dev/null 2>&1 || true
}

# Ends the walk with Escape: status 0 and not a line printed.
end_walk() {
  x_session_press Escape
  x_session_wait_exit "$x_session_program_pid" 50 || fail "Escape did not end the walk ($*)"
  x_session_program_pid=""
  [ "$x_session_exit_status" = 0 ] || fail "the walk ended with status $x_session_exit_status ($*)"
  [ ! -s "$work/game.log" ] || fail "the walk printed something ($*)"
}

colour_count() { awk -v n="$(convert "$1" -format '%k' info:)" 'BEGIN { printf "%d\n", n + 0 }'; }

# A shot into FILE once the walk is shown and holds still: two shots in a
# row agree and show more than 64 colours (a window still black agrees with
# itself too), for up to ten seconds. Returns 1 otherwise.
walk_shot() {
  local file=$1 end
  end=$(($(date +%s%N) + 10000000000))
  while [ "$(date +%s%N)" -lt "$end" ]; do
    if x_session_settled_shot "$file" 20 && [ "$(colour_count "$file")" -gt 64 ]; then return 0; fi
    kill -0 "$x_session_program_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# --- The same pixels at 1 and 8 threads ----------------------------------------
x_session_start 1280x1024 >"$work/session.log" || { cat "$work/session.log"; fail "no X session"; }
# The frame counter of a desktop-mode picture 1024 rows high takes the top
# rows at the text size of that height.
x_session_unsteady_rows=100
# name | display mode | present by flip | banded drawing | frame limit
# (frames shown at a pace, by flip or a limit, draw on fewer of the threads
# once the drawing keeps up)
cases=(
  "desktop, copy, banded|desktop|off|on|0"
  "desktop, flip, direct|desktop|on|off|0"
  "desktop, copy at 60 frames a second, direct|desktop|off|off|60"
  "640 x 480 doubled, copy|640x480|off|on|0"
  "1024 x 768 enlarged, flip|1024x768|on|off|0"
  "800 x 600 enlarged, copy|800x600|off|off|0"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name mode flip banded limit <<<"$entry"
  for threads in 1 8; do
    printf 'flip = %s\nextra_buffering = %s\nfps_limit = %s\n' "$flip" "$banded" "$limit" >"$work/case.conf"
    start_walk --config "$work/case.conf" --mode "$mode" --threads "$threads"
    walk_shot "$work/shot-$threads.png" || fail "$name, $threads threads: no picture that holds still"
    end_walk "$name, $threads threads"
  done
  differing=$(x_session_differing_pixels "$work/shot-1.png" "$work/shot-8.png")
  [ "$differing" = 0 ] || fail "$name: $differing pixels differ between 1 and 8 threads"
  echo "$name: the same screen at 1 and 8 threads"
  [ -n "$earlier" ] || continue
  program=$earlier/app/vantorel
  start_walk --config "$work/case.conf" --mode "$mode" --threads 1
  walk_shot "$work/shot-earlier.png" || fail "$name, the earlier build: no picture that holds still"
  end_walk "$name, the earlier build"
  program=$build/app/vantorel
  differing=$(x_session_differing_pixels "$work/shot-1.png" "$work/shot-earlier.png")
  [ "$differing" = 0 ] || fail "$name: $differing pixels differ from the earlier build's screen"
  echo "$name: the same screen as the earlier build"
done
x_session_stop

# --- A window 1 pixel wide in a 4:3 mode ----------------------------------------
x_session_start 1280x1024 >"$work/session.log" || { cat "$work/session.log"; fail "no X session"; }
# openbox in place of the session's manager, which makes every window cover
# the screen.
x_session_end_process "$x_session_wm_pid"
x_session_wm_pid=""
cat >"$work/rc.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew></focus>
  <placement><policy>Smart</policy></placement>
  <keyboard></keyboard>
  <mouse></mouse>
</openbox_config>
XML
HOME="$work" openbox --config-file "$work/rc.xml" >"$work/wm.log" 2>&1 &
wm_pid=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done

# Polls up to five seconds for the window's inner width to be WIDTH.
wait_width() {
  local width=""
  for _ in $(seq 100); do
    width=$(xwininfo -id "$window" 2>/dev/null | sed -n 's/^ *Width: *//p')
    [ "$width" = "$1" ] && return 0
    sleep 0.05
  done
  return 1
}

start_walk --window 800x600 --mode 640x480 --threads 8
walk_shot "$work/wide.png" || fail "no picture that holds still at 800 x 600"
# The window asks for 320 x 240 at least; its hints taken away, the
# desktop lets it be as narrow as a desktop that ignores them would.
timeout 5 xprop -id "$window" -remove WM_NORMAL_HINTS
timeout 5 xdotool windowsize "$window" 1 600
wait_width 1 || fail "the window did not become 1 pixel wide"
# Frames are drawn meanwhile; a way that failed would say so at once.
sleep 1
kill -0 "$x_session_program_pid" 2>/dev/null || fail "the walk ended in a window 1 pixel wide"
timeout 5 xdotool windowsize "$window" 800 600
wait_width 800 || fail "the window did not become 800 pixels wide again"
# The walk draws while its window is active: the focus back on it, in case
# the window manager moved it meanwhile.
timeout 5 xdotool windowactivate "$window" >/dev/null 2>&1 || true
timeout 5 xdotool windowfocus "$window" >/dev/null 2>&1 || true
walk_shot "$work/again.png" || fail "no picture after the window was widened"
end_walk "a window 1 pixel wide"
echo "a window 1 pixel wide: nothing drawn, the same way kept, the walk shown again"
