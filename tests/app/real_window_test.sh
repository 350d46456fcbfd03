#!/usr/bin/env bash
# Starts the real vantorel program under a virtual X server, in a folder with
# freshly generated textures, acts on it as a person would and checks what it
# draws through screenshots: walls and floor, the grey counter, the help panel
# (key H), the floor alone (key W), turning with the mouse, the six display
# modes, and every way out: a quick tap of Escape, SIGTERM, another client
# closing the window, the X server going away, and no display at all; last,
# the modes on a desktop smaller than the largest of them.
#   usage: real_window_test.sh BUILD_DIR
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: real_window_test.sh BUILD_DIR}" && pwd)
for tool in Xvfb matchbox-window-manager xdotool xprop import convert compare awk; do
  command -v "$tool" >/dev/null || { echo "real-window test: $tool is missing"; exit 1; }
done
source "$here/x_session.sh"

work=$(mktemp -d)
cleanup() {
  x_session_stop
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "real-window test FAILED: $*"
  [ -f "$work/game.log" ] && sed 's/^/    game: /' "$work/game.log"
  exit 1
}

# Any number a tool prints (ImageMagick writes 1.22682e+06 for large counts)
# as a whole number.
to_int() { awk -v value="$1" 'BEGIN { printf "%d\n", value + 0 }'; }

# Shots by name in the work folder: one now, one once the picture holds
# still, one once it has changed from the named shot and then holds still.
shot() { x_session_shot "$work/$1.png" || fail "no screenshot $1"; }
settled() { x_session_settled_shot "$work/$1.png" || fail "the picture did not settle ($1)"; }
changed() { x_session_changed_shot "$work/$1.png" "$work/$2.png" || fail "the picture did not change and settle ($2)"; }
# xdotool, bounded.
xdo() { timeout 5 xdotool "$@"; }
colour_count() { to_int "$(convert "$work/$1.png" -format '%k' info:)"; }
# Number of pixels of exactly the given colour inside a crop (WxH+X+Y) of a shot.
count_colour() {
  to_int "$(convert "$work/$1.png" -crop "$2" +repage -fill black +opaque "$3" -fill white -opaque "$3" \
    -colorspace gray -format '%[fx:round(mean*w*h)]' info:)"
}
# Width in screen pixels of the box around every pixel of the given colour.
colour_box_width() {
  local box
  box=$(convert "$work/$1.png" -fill black +opaque "$2" -fill white -opaque "$2" -format '%@' info:)
  to_int "${box%%x*}"
}
# The brightest grey level (0 to 1) inside a crop of a shot.
brightest() { convert "$work/$1.png" -crop "$2" +repage -colorspace gray -format '%[fx:maxima]' info:; }
is_black() { [ "$(to_int "$(awk -v v="$1" 'BEGIN { print v * 1000 }')")" -eq 0 ]; }

"$build/tools/textures/vantorel-textures" "$work" >/dev/null || fail "could not generate the textures"

# --- No display: one line of its own, nothing from the video drivers.
no_display_status=0
no_display=$(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR timeout 20 "$build/app/vantorel" 2>&1) ||
  no_display_status=$?
[ "$no_display_status" = 1 ] || fail "without a display the program ended with status $no_display_status, not 1"
case "$no_display" in "vantorel: Error: Could not create window: "?*) ;; *) false ;; esac ||
  fail "without a display the program printed: $(printf '%s' "$no_display" | tr '\n' '|')"
echo "no display: only \"$no_display\""

x_session_start 1280x1024 || fail "no X session"

# Starts the walk and waits until its window shows a picture that holds
# still (the shot "start"); the window's id goes to window_id (SDL may
# replace the first X window when it makes the renderer, so the id is read
# once the picture is there).
start_walk() {
  x_session_launch "$work/game.log" env -C "$work" "$build/app/vantorel"
  x_session_wait_window '^Vantorel$' "$x_session_program_pid" >/dev/null || fail "no window titled Vantorel appeared"
  local colours=0
  for _ in $(seq 50); do
    shot start
    colours=$(colour_count start)
    [ "$colours" -gt 64 ] && break
    kill -0 "$x_session_program_pid" 2>/dev/null || fail "vantorel ended at start-up"
    sleep 0.1
  done
  [ "$colours" -gt 64 ] || fail "walls and floor are not drawn (only $colours colours)"
  window_id=$(x_session_wait_window '^Vantorel$' "$x_session_program_pid") || fail "the window went away"
  xdo windowactivate "$window_id" >/dev/null 2>&1 || true
  xdo windowfocus "$window_id" >/dev/null 2>&1 || true
  settled start
}

# Expects the walk to end within the given tenths of a second with the status.
expect_exit() {
  local what=$1 tenths=$2 wanted=$3
  x_session_wait_exit "$x_session_program_pid" "$tenths" ||
    fail "$what did not end the program within $((tenths / 10)).$((tenths % 10)) s"
  x_session_program_pid=""
  [ "$x_session_exit_status" = "$wanted" ] || fail "$what ended the program with status $x_session_exit_status"
}

# The 640 x 480 picture is scaled by 2 onto the 1280 x 1024 screen, with black
# bars of 32 rows above and below: picture pixel (x, y) is screen (2x, 2y + 32).
start_walk
colours=$(colour_count start)
grey=$(count_colour start 400x40+0+32 'rgb(128,128,128)')
[ "$grey" -gt 20 ] || fail "the grey frame counter is missing ($grey grey pixels)"
echo "walls and floor: $colours colours; counter: $grey grey pixels"

x_session_press h
changed start panel
labels=$(count_colour panel 1280x400+0+32 'rgb(0,200,100)')
[ "$labels" -gt 50 ] || fail "key H shows no panel ($labels label pixels)"
echo "help panel: $labels pixels in the label colour"
x_session_press h
changed panel no_panel

x_session_press w
changed no_panel floor
# Upper half of the picture below the text row: picture rows 20 to 235.
is_black "$(brightest floor 1280x430+0+72)" || fail "with key W the upper half is not black"
echo "floor only: upper half black"
x_session_press w
changed floor before_turn

for _ in $(seq 10); do
  xdo mousemove_relative -- 40 0
  sleep 0.05
done
changed before_turn after_turn
changed=$(compare -metric AE "$work/before_turn.png" "$work/after_turn.png" null: 2>&1 >/dev/null || true)
changed=$(to_int "${changed%% *}")
[ "$changed" -gt 20000 ] || fail "mouse motion does not turn the view ($changed pixels changed)"
echo "mouse turn: $changed pixels changed"

# --- Display modes. Every mode is 4:3, so each fills the same 1280 x 960
# between bars of 32 black rows; what changes is the scale of the picture,
# seen in the panel, whose size is fixed in the mode's pixels: its labels
# span fewer screen pixels the larger the mode.
x_session_press h
changed after_turn mode_start
previous=$(colour_box_width mode_start 'rgb(0,200,100)')
at640=$previous
declare -A mode_width=([F1]=320 [F2]=640 [F3]=800 [F4]=1024 [F11]=1152 [F12]=1280)
previous_shot=mode_start
for key in F1 F2 F3 F4 F11 F12; do
  x_session_press "$key"
  changed "$previous_shot" "mode_$key"
  previous_shot="mode_$key"
  if [ "$key" = F1 ]; then
    # The panel does not fit 320 x 240: one line in the header colour says
    # what it needs, inside the picture, and no label is cut at its edge.
    labels=$(count_colour "mode_$key" 1280x960+0+32 'rgb(0,200,100)')
    [ "$labels" = 0 ] || fail "F1: $labels label pixels of a panel that does not fit"
    line=$(colour_box_width "mode_$key" 'rgb(200,0,100)')
    [ "$line" -gt 0 ] && [ "$line" -lt 1280 ] || fail "F1: no line in place of the panel ($line pixels wide)"
    echo "F1: one line of $line pixels in place of the panel"
    # The labels as wide as they would be, for the next mode's comparison.
    previous=$((at640 * 2))
    continue
  fi
  width=$(colour_box_width "mode_$key" 'rgb(0,200,100)')
  [ "$width" -gt 0 ] || fail "$key: no panel labels on screen"
  difference=$((width > previous ? width - previous : previous - width))
  [ $((difference * 20)) -gt "$previous" ] ||
    fail "$key does not change the picture's scale (labels $previous then $width pixels wide)"
  # In every mode it spans its width at 640 x 480 scaled by 640 / mode width.
  expected=$((at640 * 640 / ${mode_width[$key]}))
  difference=$((width > expected ? width - expected : expected - width))
  [ $((difference * 50)) -le "$expected" ] ||
    fail "$key: labels $width pixels wide, not the $expected of a ${mode_width[$key]}-pixel mode"
  is_black "$(brightest "mode_$key" 1280x32+0+0)" || fail "$key: the top bar is not black"
  is_black "$(brightest "mode_$key" 1280x32+0+992)" || fail "$key: the bottom bar is not black"
  picture=$(colour_count "mode_$key")
  [ "$picture" -gt 64 ] || fail "$key: no picture ($picture colours)"
  echo "$key: labels $width pixels wide (before $previous), bars of 32 rows"
  previous=$width
done

# --- The ways out.
xdo key --delay 0 Escape
expect_exit "a quick tap of Escape" 20 0
echo "Escape tapped with no delay: ended with status 0"

start_walk
kill -TERM "$x_session_program_pid"
expect_exit "SIGTERM" 20 0
echo "SIGTERM: ended with status 0"

start_walk
xdo windowclose "$window_id" 2>/dev/null || fail "xdotool could not close the window"
expect_exit "another client closing the window" 20 0
echo "window closed by another client: ended with status 0"

start_walk
kill "$x_session_xvfb_pid"
x_session_wait_exit "$x_session_program_pid" 10 || fail "the program ran on for a second after the X server went"
x_session_program_pid=""
status=$x_session_exit_status
[ "$status" -ne 0 ] && [ "$status" -lt 128 ] || fail "losing the X server ended the program with status $status"
lines=$(grep -c . "$work/game.log" || true)
grep -qx "Error: The connection to the display was lost" "$work/game.log" && [ "$lines" -eq 1 ] ||
  fail "losing the X server printed something other than its one line"
echo "X server gone: ended with status $status, one line on stderr"

# --- A desktop smaller than the mode: the picture is reduced with linear
# filtering, so the panel's thin strokes blend instead of vanishing (many
# shades in its text); enlarged it stays sharp (only the panel's few colours).
x_session_stop
x_session_start 800x600 || fail "no X session at 800 x 600"
start_walk
x_session_press h
changed start small_panel
declare -A text_colours
# F2 is the mode the walk starts in: its picture does not change.
x_session_press F2
settled small_F2
x_session_press F4
changed small_F2 small_F4
for key in F2 F4; do
  # Panel text only: screen rows 37 to 176 of the left half.
  text_colours[$key]=$(to_int "$(convert "$work/small_$key.png" -crop 400x140+0+37 +repage -format '%k' info:)")
done
[ "${text_colours[F2]}" -le 16 ] || fail "640 x 480 enlarged onto 800 x 600 is not sharp (${text_colours[F2]} colours in the panel text)"
[ "${text_colours[F4]}" -ge 50 ] ||
  fail "1024 x 768 reduced onto 800 x 600 drops rows and columns (${text_colours[F4]} colours in the panel text)"
echo "800 x 600 desktop: panel text in ${text_colours[F2]} colours enlarged, ${text_colours[F4]} reduced"
x_session_press Escape
expect_exit "Escape" 20 0

echo "real-window test passed"
