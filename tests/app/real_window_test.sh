#!/usr/bin/env bash
# Starts the real vantorel program under a virtual X server, in a directory
# with freshly generated textures, and checks what it draws through
# screenshots: walls and floor, the grey counter, the help panel (key H), the
# floor alone (key W), turning with the mouse, and leaving with Escape.
#   usage: real_window_test.sh BUILD_DIR
set -euo pipefail

build=$(cd "${1:?usage: real_window_test.sh BUILD_DIR}" && pwd)
for tool in Xvfb matchbox-window-manager xdotool import convert compare; do
  command -v "$tool" >/dev/null || { echo "real-window test: $tool is missing"; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=""
wm_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "real-window test FAILED: $*"
  [ -f "$work/game.log" ] && sed 's/^/    game: /' "$work/game.log"
  exit 1
}

# A free display number.
display_number=91
while [ -e "/tmp/.X11-unix/X$display_number" ] || [ -e "/tmp/.X$display_number-lock" ]; do
  display_number=$((display_number + 1))
done
export DISPLAY=":$display_number"

Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do
  xdotool getmouselocation >/dev/null 2>&1 && break
  sleep 0.1
done
xdotool getmouselocation >/dev/null 2>&1 || fail "the virtual X server did not start"

matchbox-window-manager -use_titlebar no >"$work/wm.log" 2>&1 &
wm_pid=$!
sleep 0.5

"$build/tools/textures/vantorel-textures" "$work" >/dev/null || fail "could not generate the textures"
(cd "$work" && exec "$build/app/vantorel") >"$work/game.log" 2>&1 &
game_pid=$!

window_id=""
for _ in $(seq 50); do
  window_id=$(xdotool search --name '^Vantorel$' 2>/dev/null | head -n 1 || true)
  [ -n "$window_id" ] && break
  kill -0 "$game_pid" 2>/dev/null || fail "vantorel ended at start-up"
  sleep 0.1
done
[ -n "$window_id" ] || fail "no window titled Vantorel appeared"
xdotool windowactivate "$window_id" >/dev/null 2>&1 || true
xdotool windowfocus "$window_id" >/dev/null 2>&1 || true
sleep 1.5

shot() { import -window root "$work/$1.png"; }
# Number of pixels of exactly the given colour inside a crop (WxH+X+Y) of a shot.
count_colour() {
  convert "$work/$1.png" -crop "$2" +repage -fill black +opaque "$3" -fill white -opaque "$3" \
    -colorspace gray -format '%[fx:round(mean*w*h)]' info:
}
# The 640 x 480 picture is scaled by 2 onto the 1280 x 1024 screen, with black
# bars of 32 rows above and below: picture pixel (x, y) is screen (2x, 2y + 32).

shot start
colours=$(convert "$work/start.png" -format '%k' info:)
[ "$colours" -gt 64 ] || fail "walls and floor are not drawn (only $colours colours)"
grey=$(count_colour start 400x40+0+32 'rgb(128,128,128)')
[ "$grey" -gt 20 ] || fail "the grey frame counter is missing ($grey grey pixels)"
echo "walls and floor: $colours colours; counter: $grey grey pixels"

xdotool key h
sleep 0.7
shot panel
labels=$(count_colour panel 1280x400+0+32 'rgb(0,200,100)')
[ "$labels" -gt 50 ] || fail "key H shows no panel ($labels label pixels)"
echo "help panel: $labels pixels in the label colour"
xdotool key h
sleep 0.3

xdotool key w
sleep 0.7
shot floor
# Upper half of the picture below the text row: picture rows 20 to 235.
brightest=$(convert "$work/floor.png" -crop 1280x430+0+72 +repage -colorspace gray -format '%[fx:maxima]' info:)
[ "$brightest" = "0" ] || fail "with key W the upper half is not black (brightest $brightest)"
echo "floor only: upper half black"
xdotool key w
sleep 0.7

shot before_turn
for _ in $(seq 10); do
  xdotool mousemove_relative -- 40 0
  sleep 0.05
done
sleep 0.7
shot after_turn
changed=$(compare -metric AE "$work/before_turn.png" "$work/after_turn.png" null: 2>&1 >/dev/null || true)
changed=${changed%% *}
[ "${changed%.*}" -gt 20000 ] 2>/dev/null || fail "mouse motion does not turn the view ($changed pixels changed)"
echo "mouse turn: $changed pixels changed"

xdotool key Escape
status=""
for _ in $(seq 20); do
  if ! kill -0 "$game_pid" 2>/dev/null; then
    wait "$game_pid" && status=0 || status=$?
    break
  fi
  sleep 0.1
done
[ -n "$status" ] || fail "Escape did not end the program within two seconds"
game_pid=""
[ "$status" = 0 ] || fail "the program ended with status $status"
echo "Escape: ended with status 0"
echo "real-window test passed"
