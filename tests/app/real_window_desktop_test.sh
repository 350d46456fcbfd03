#!/usr/bin/env bash
# The real window on a virtual X server with a window manager that keeps the
# sizes programs ask for (openbox, with no key bindings of its own):
#   - '--window 800x600' gives a window of that inner size; Alt+Enter puts it
#     over the screen and Alt+Enter again brings it back at 800 x 600;
#   - in the desktop mode (F5) a resize to 1000 x 700 is followed by the
#     picture (no bars), and the settings file then says so;
#   - what the user changed is read back at the next start; what the
#     command line gave holds for its run only;
#   - F5 in full screen gives a frame as wide as the screen, without bars;
#   - two walks ending at once leave one whole settings file;
#   - a settings folder that cannot be made leaves the walk working, with one line.
# Every run has settings and home folders of its own.
#   usage: real_window_desktop_test.sh BUILD_DIR
set -u
build=$(cd "${1:?usage: real_window_desktop_test.sh BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
program="$build/app/vantorel"
textures="$build/tests/app/textures"
source "$here/x_session.sh"

work=$(mktemp -d)
wm_pid=""
second_pid=""
status=0
cleanup() {
  x_session_end_process "$second_pid"
  x_session_end_process "$wm_pid"
  x_session_stop
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  [ -f "$work/game.log" ] && sed 's/^/    game: /' "$work/game.log"
  status=1
}

# The numbers in what a tool printed, whatever its notation ("800x600",
# "Width: 800", "srgb(12,34,56)"), one per line.
numbers() { grep -oE '[0-9]+' || true; }

# The inner size of a window as "WIDTH HEIGHT".
inner_size() {
  local info
  info=$(xwininfo -id "$1" 2>/dev/null) || return 1
  echo "$(grep -E '^ *Width:' <<<"$info" | numbers | head -n 1) $(grep -E '^ *Height:' <<<"$info" | numbers | head -n 1)"
}

# Polls up to five seconds for the window's inner size to be WIDTH HEIGHT.
wait_size() {
  local id=$1 want="$2 $3" got=""
  for _ in $(seq 100); do
    got=$(inner_size "$id") || true
    [ "$got" = "$want" ] && return 0
    sleep 0.05
  done
  echo "inner size '$got', wanted '$want'"
  return 1
}

# The colour at (X, Y) of a picture of the window (root: the screen) as
# "R G B", 8 bits each.
pixel() {
  local id=$1 x=$2 y=$3
  import -window "$id" "$work/shot.png" 2>/dev/null || return 1
  convert "$work/shot.png" -crop "1x1+$x+$y" -depth 8 txt:- 2>/dev/null | tail -n 1 |
    sed -E 's/.*\(([^)]*)\).*/\1/' | tr ',' '\n' | numbers | head -n 3 | tr '\n' ' ' | sed 's/ $//'
}

# Polls up to five seconds for the pixel at (X, Y) to be black (want=black)
# or not (want=lit).
wait_pixel() {
  local id=$1 x=$2 y=$3 want=$4 got=""
  for _ in $(seq 50); do
    got=$(pixel "$id" "$x" "$y") || true
    if [ -n "$got" ]; then
      if [ "$want" = black ] && [ "$got" = "0 0 0" ]; then return 0; fi
      if [ "$want" = lit ] && [ "$got" != "0 0 0" ]; then return 0; fi
    fi
    sleep 0.1
  done
  echo "pixel ($x, $y) is '$got', wanted $want"
  return 1
}

alt_enter() {
  xdotool keydown alt
  sleep 0.05
  x_session_press Return
  xdotool keyup alt
}

# A walk with settings of its own: starts PROGRAM ARGS with XDG_CONFIG_HOME
# and HOME in work/NAME; sets window.
start_walk() {
  local name=$1
  shift
  mkdir -p "$work/$name/config" "$work/$name/home"
  x_session_launch "$work/game.log" env XDG_CONFIG_HOME="$work/$name/config" HOME="$work/$name/home" \
    "$program" "$@"
  window=$(x_session_wait_window '^Vantorel$' "$x_session_program_pid") || { fail "no window for $*"; return 1; }
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
}

end_walk() {
  x_session_press Escape
  if ! x_session_wait_exit "$x_session_program_pid" 50; then
    fail "the walk did not end on Escape"
    x_session_end_process "$x_session_program_pid"
  elif [ "$x_session_exit_status" != 0 ]; then
    fail "the walk ended with status $x_session_exit_status"
  fi
  x_session_program_pid=""
}

cd "$textures" || exit 1
x_session_start 1920x1080 || exit 1
# openbox in place of the session's manager, which makes every window cover the screen.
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

echo "== a window of 800 x 600, Alt+Enter twice"
if start_walk window --window 800x600; then
  wait_size "$window" 800 600 || fail "--window 800x600"
  alt_enter
  wait_size "$window" 1920 1080 || fail "Alt+Enter did not cover the screen"
  alt_enter
  wait_size "$window" 800 600 || fail "Alt+Enter again did not bring the window back"
  # 640 x 480 in 800 x 600 fills it; made 1000 x 700, the 4:3 picture has bars.
  xdotool windowsize "$window" 1000 700
  wait_size "$window" 1000 700 || fail "the window did not take the size 1000 x 700"
  wait_pixel "$window" 3 350 black || fail "no bar beside the 4:3 picture"
  x_session_press F5
  wait_pixel "$window" 3 350 lit || fail "F5: the picture does not fill the window"
  wait_pixel "$window" 996 350 lit || fail "F5: the picture does not reach the right edge"
  end_walk
  conf="$work/window/config/vantorel/vantorel.conf"
  # F5 and the resize were the user's; the window was the command line's.
  for line in "display_mode = desktop" "fullscreen = on" "window_size = 1000x700"; do
    grep -qx "$line" "$conf" 2>/dev/null || fail "the settings file lacks '$line'"
  done
fi

echo "== the next start: the saved mode and window size"
if start_walk window --window; then
  wait_size "$window" 1000 700 || fail "the saved window size"
  wait_pixel "$window" 3 350 lit || fail "the saved desktop mode"
  end_walk
fi

echo "== F5 in full screen: a frame as wide as the screen"
if start_walk fullscreen --fullscreen; then
  wait_size "$window" 1920 1080 || fail "full screen"
  wait_pixel root 100 540 black || fail "no bar beside 640 x 480 on 1920 x 1080"
  x_session_press F5
  wait_pixel root 2 540 lit || fail "F5: a bar on the left"
  wait_pixel root 1917 540 lit || fail "F5: a bar on the right"
  end_walk
fi

echo "== two walks ending at once"
if start_walk twice --window 640x480; then
  first_pid=$x_session_program_pid
  x_session_press m
  env XDG_CONFIG_HOME="$work/twice/config" HOME="$work/twice/home" "$program" --window 700x500 \
    >"$work/second.log" 2>&1 &
  second_pid=$!
  for _ in $(seq 100); do
    [ "$(xdotool search --onlyvisible --name '^Vantorel$' 2>/dev/null | wc -l)" -ge 2 ] && break
    sleep 0.05
  done
  second=$(xdotool search --onlyvisible --name '^Vantorel$' 2>/dev/null | grep -vx "$window" | head -n 1)
  [ -n "$second" ] && xdotool windowactivate --sync "$second" >/dev/null 2>&1
  x_session_press l
  # Both are asked to end in one call, as a logout does.
  kill -TERM "$first_pid" "$second_pid"
  x_session_wait_exit "$first_pid" 50 || fail "the first walk did not end"
  first_status=$x_session_exit_status
  x_session_wait_exit "$second_pid" 50 || fail "the second walk did not end"
  [ "$first_status" = 0 ] && [ "$x_session_exit_status" = 0 ] || fail "statuses $first_status and $x_session_exit_status"
  second_pid=""
  x_session_program_pid=""
  conf="$work/twice/config/vantorel/vantorel.conf"
  # Whole: the heading first, the last entry of the [keys] section last, and
  # no setting twice (two files woven into one would repeat them).
  first_line=$(head -n 1 "$conf" 2>/dev/null || true)
  last_setting=$(grep -E '^[a-z0-9_]+ = ' "$conf" 2>/dev/null | tail -n 1 | cut -d' ' -f1)
  repeated=$(awk '/^\[/ { section = $0 } /^[a-z0-9_]+ = / { print section "." $1 }' "$conf" 2>/dev/null | sort | uniq -d | wc -l)
  case "$first_line" in "# Settings of vantorel"*) ;; *) last_setting="";; esac
  [ "$last_setting" = map ] && [ "$repeated" = 0 ] ||
    { fail "the file is not one whole settings file"; sed 's/^/    conf: /' "$conf"; }
  leftovers=$(find "$work/twice/config/vantorel" -type f ! -name vantorel.conf | wc -l)
  [ "$leftovers" = 0 ] || fail "$leftovers temporary files left"
fi

echo "== a settings folder that cannot be made"
: >"$work/not-a-folder"
x_session_launch "$work/game.log" env -u XDG_CONFIG_HOME HOME="$work/not-a-folder/home" "$program" --window 640x480
if window=$(x_session_wait_window '^Vantorel$' "$x_session_program_pid"); then
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
  x_session_press m
  end_walk
  lines=$(grep -c '^vantorel: cannot save the settings to ' "$work/game.log" || true)
  others=$(grep -vc '^vantorel: cannot save the settings to ' "$work/game.log" || true)
  [ "$lines" = 1 ] && [ "$others" = 0 ] || fail "wanted one line about the settings, got:"
  sed 's/^/    game: /' "$work/game.log"
else
  fail "no window with an unwritable home"
fi

[ $status = 0 ] && echo "real window, desktop mode and settings: ok"
exit $status
