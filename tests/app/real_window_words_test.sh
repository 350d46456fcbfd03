#!/usr/bin/env bash
# What the player reads and sees over the view, in the real window on a
# virtual X server with a window manager that frames windows (openbox):
#   - the help panel fits a 1000 x 1000 window and a 1080 x 1920 portrait one
#     in the desktop mode, in English and in Russian: its values, its keys and
#     the hint all lie inside the walk's own screenshot;
#   - Tab shows the map (its white walker) and Tab again hides it;
#   - a screenshot's notice ("screenshot saved to ...") shows at the foot of
#     the next frame, once on stderr;
#   - '--window 320x240' is taken, and the window cannot be made smaller;
#   - a window size the user gave by resizing is saved and taken again at
#     the next start without a complaint; a window asked larger than the
#     screen keeps its frame on the screen.
# The pictures checked are the walk's own PNGs (the screenshot key), so
# nothing of the desktop comes into them. Every run has settings and
# pictures folders of its own.
#   usage: real_window_words_test.sh BUILD_DIR
set -u
build=$(cd "${1:?usage: real_window_words_test.sh BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
program="$build/app/vantorel"
textures="$build/tests/app/textures"
source "$here/x_session.sh"
for tool in Xvfb openbox xdotool xprop xwininfo convert; do
  command -v "$tool" >/dev/null || { echo "real-window words test: $tool is missing"; exit 1; }
done

work=$(mktemp -d)
wm_pid=""
status=0
cleanup() {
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

numbers() { grep -oE '[0-9]+' || true; }
to_int() { awk -v value="$1" 'BEGIN { printf "%d\n", value + 0 }'; }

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

# Pixels of exactly COLOUR in a crop (WxH+X+Y, or "" for all) of a PNG.
count_colour() {
  local file=$1 crop=$2 colour=$3
  to_int "$(convert "$file" ${crop:+-crop "$crop" +repage} -fill black +opaque "$colour" -fill white -opaque "$colour" \
    -colorspace gray -format '%[fx:round(mean*w*h)]' info:)"
}
# The box "W H X Y" around every pixel of COLOUR in a PNG (0 0 ... when none).
colour_box() {
  convert "$1" -fill black +opaque "$2" -fill white -opaque "$2" -format '%@' info: | tr 'x+' '  '
}

# A walk with settings of its own: the settings file work/NAME/vantorel.conf
# gets the lines of $settings when it is set (and the file is new); sets
# window.
settings=""
start_walk() {
  local name=$1
  shift
  mkdir -p "$work/$name/config/vantorel" "$work/$name/home" "$work/$name/pictures"
  [ -n "$settings" ] && printf '%b\n' "$settings" >"$work/$name/config/vantorel/vantorel.conf"
  settings=""
  x_session_launch "$work/game.log" env XDG_CONFIG_HOME="$work/$name/config" HOME="$work/$name/home" \
    XDG_PICTURES_DIR="$work/$name/pictures" LANG=C LC_ALL= LC_MESSAGES= "$program" "$@"
  window=$(x_session_wait_window '^Vantorel$' "$x_session_program_pid") || { fail "no window for $name"; return 1; }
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

# Presses the screenshot key and waits up to five seconds for the walk to
# say where the picture went; prints the PNG's path. (Called in command
# substitutions: it counts the lines said so far itself.)
take_picture() {
  local before path=""
  before=$(grep -c 'screenshot saved to ' "$work/game.log" || true)
  x_session_press Print
  for _ in $(seq 100); do
    path=$(grep -o 'screenshot saved to .*' "$work/game.log" | sed -n "$((before + 1))p" | sed 's/^screenshot saved to //')
    [ -n "$path" ] && [ -s "$path" ] && { echo "$path"; return 0; }
    sleep 0.05
  done
  return 1
}

# Polls up to five seconds until the walk's picture has pixels of COLOUR in
# CROP (want=some) or none (want=none); prints the last picture's path.
wait_picture() {
  local crop=$1 colour=$2 want=$3 path n
  for _ in $(seq 10); do
    path=$(take_picture) || return 1
    n=$(count_colour "$path" "$crop" "$colour")
    if { [ "$want" = some ] && [ "$n" -gt 0 ]; } || { [ "$want" = none ] && [ "$n" = 0 ]; }; then
      echo "$path"
      return 0
    fi
    sleep 0.3
  done
  return 1
}

cd "$textures" || exit 1
x_session_start 2200x2100 || exit 1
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

# The panel's value colour (180, 0, 255), its settings header (200, 0, 100),
# the grey of the counter and the hint.
value='#B400FF'
header='#C80064'
grey='#808080'

echo "== the panel fits 1000 x 1000 and 1080 x 1920, in English and in Russian"
for case in "1000 1000 en" "1080 1920 en" "1000 1000 ru" "1080 1920 ru"; do
  read -r w h language <<<"$case"
  settings="display_mode = desktop\nhelp_panel = on\nlanguage = $language"
  start_walk "panel-$w-$language" --window "${w}x${h}" || continue
  wait_size "$window" "$w" "$h" || fail "--window ${w}x${h}"
  if shot=$(wait_picture "" "$value" some); then
    read -r bw bh bx by <<<"$(colour_box "$shot" "$value")"
    # The settings' values stand inside the picture, the panel's rows below
    # its 4:3 part (the other controls) too.
    [ $((bx + bw)) -lt "$w" ] || fail "$case: the values reach the picture's edge"
    read -r hw hh hx hy <<<"$(colour_box "$shot" "$header")"
    [ "$hw" -gt 0 ] && [ $((hx + hw)) -lt "$w" ] || fail "$case: the settings header is cut"
    read -r gw gh gx gy <<<"$(colour_box "$shot" "$grey")"
    [ "$gw" -gt 0 ] && [ $((gx + gw)) -lt "$w" ] && [ "$gy" -lt 100 ] || fail "$case: the hint is cut ($gw x $gh + $gx + $gy)"
  else
    fail "$case: no panel values in the walk's picture"
  fi
  end_walk
done

echo "== Tab shows the map and hides it again"
settings="language = en"
if start_walk map --window 640x480; then
  wait_size "$window" 640 480 || fail "--window 640x480"
  wait_picture "" '#FFFFFF' none >/dev/null || fail "white before the map"
  x_session_press Tab
  wait_picture "" '#FFFFFF' some >/dev/null || fail "Tab: no walker on a map"
  x_session_press Tab
  wait_picture "" '#FFFFFF' none >/dev/null || fail "Tab again: the map is still there"
  end_walk
fi

echo "== a screenshot's notice at the foot of the next frame"
settings="language = en"
if start_walk notice --window 640x480; then
  wait_size "$window" 640 480 || fail "--window 640x480"
  first=$(take_picture) || fail "no first picture"
  n=$(count_colour "$first" 640x40+0+440 '#E0E0E0')
  [ "$n" = 0 ] || fail "a notice before any was said ($n pixels)"
  second=$(take_picture) || fail "no second picture"
  n=$(count_colour "$second" 640x40+0+440 '#E0E0E0')
  [ "$n" -gt 100 ] || fail "no notice in the frame after a screenshot ($n pixels)"
  end_walk
  said=$(grep -c '^vantorel: screenshot saved to ' "$work/game.log" || true)
  [ "$said" = 2 ] || fail "stderr has $said lines for 2 pictures"
fi

echo "== 320 x 240 is taken and is the least"
if start_walk small --window 320x240; then
  wait_size "$window" 320 240 || fail "--window 320x240"
  hints=$(xprop -id "$window" WM_NORMAL_HINTS 2>/dev/null)
  grep -q 'minimum size: 320 by 240' <<<"$hints" || fail "the window has no minimum of 320 x 240: $hints"
  end_walk
fi
# Made smaller than that all the same (a desktop may not keep to the
# minimum), the walk keeps 320 x 240 for the next start.
if start_walk smaller --window 640x480; then
  wait_size "$window" 640 480 || fail "--window 640x480"
  xdotool windowsize "$window" 200 150
  sleep 0.5
  end_walk
  conf="$work/smaller/config/vantorel/vantorel.conf"
  grep -qx 'window_size = 320x240' "$conf" 2>/dev/null || fail "the settings file lacks 'window_size = 320x240'"
  if start_walk smaller --window; then
    read -r sw sh <<<"$(inner_size "$window")"
    [ "$sw" -ge 320 ] && [ "$sh" -ge 240 ] || fail "the next start's window is $sw x $sh"
    end_walk
    ! grep -q 'vantorel.conf:' "$work/game.log" || fail "the next start complained about its settings"
  fi
fi

echo "== a size given by resizing is saved and taken again"
if start_walk resized --window 640x480; then
  wait_size "$window" 640 480 || fail "--window 640x480"
  xdotool windowsize "$window" 333 251
  wait_size "$window" 333 251 || fail "the window did not take 333 x 251"
  end_walk
  grep -qx 'window_size = 333x251' "$work/resized/config/vantorel/vantorel.conf" 2>/dev/null ||
    fail "the settings file lacks 'window_size = 333x251'"
  # The next start, without the option: a window of the saved size, and not
  # a line about the file.
  if start_walk resized --window; then
    wait_size "$window" 333 251 || fail "the saved size at the next start"
    end_walk
    ! grep -q 'vantorel.conf:' "$work/game.log" || fail "the next start complained about its settings"
  fi
fi

echo "== a window asked larger than the screen keeps its frame on it"
if start_walk large --window 3000x3000; then
  # The window is made again for its renderer, and put on the screen: the
  # one there once the picture holds still.
  sleep 1
  window=$(x_session_wait_window '^Vantorel$' "$x_session_program_pid") || fail "no window"
  for _ in $(seq 50); do
    extents=$(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | numbers | tr '\n' ' ')
    [ -n "$extents" ] && break
    sleep 0.1
  done
  read -r left right top bottom <<<"$extents"
  info=$(xwininfo -id "$window")
  x=$(grep 'Absolute upper-left X' <<<"$info" | numbers | tail -n 1)
  y=$(grep 'Absolute upper-left Y' <<<"$info" | numbers | tail -n 1)
  read -r lw lh <<<"$(inner_size "$window")"
  [ $((y - ${top:-0})) -ge 0 ] && [ $((y + lh + ${bottom:-0})) -le 2100 ] &&
    [ $((x - ${left:-0})) -ge 0 ] && [ $((x + lw + ${right:-0})) -le 2200 ] ||
    fail "the frame reaches off the screen: $lw x $lh at $x, $y, extents ${extents:-none}"
  end_walk
fi

[ $status = 0 ] && echo "real window, panel, map, notices and window sizes: ok"
exit $status
