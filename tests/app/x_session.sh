# A virtual X session for tests of the real window, to be sourced:
#
#   source tests/app/x_session.sh
#   trap x_session_stop EXIT
#   x_session_start 1280x1024       # Xvfb on a free display, and a window manager
#   x_session_launch "$work/game.log" program args...   # sets x_session_program_pid
#   window=$(x_session_wait_window '^Vantorel$' "$x_session_program_pid")
#   ...
#   x_session_settled_shot FILE     # a screenshot once the picture holds still
#   x_session_stop                  # ends what it started, by process id
#
# Xvfb picks a free display itself (-displayfd) and says which once it
# accepts clients. The window manager runs with a key configuration that binds
# nothing, so every key a test presses reaches the program under test.

# A sanitizer build of the program leaks nothing of ours at exit; libdbus,
# which SDL's video starts, keeps a buffer (tests/lsan.supp).
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/lsan.supp:print_suppressions=0}

x_session_dir=""
x_session_xvfb_pid=""
x_session_wm_pid=""
x_session_program_pid=""

# Starts Xvfb with one screen of the given size (WIDTHxHEIGHT, 24 bits, or
# WIDTHxHEIGHTxDEPTH) and the window manager; further arguments go to Xvfb
# (-extension NAME, say); exports DISPLAY. Returns 1 with a message on failure.
# A server of a session that is just ending can hold the display's abstract
# socket for a moment, so that the new server's first clients reach the old
# one and the next find none: a session that does not come up whole is ended
# and started again on a fresh display, a few times.
x_session_start() {
  local attempt
  for attempt in 1 2 3 4; do
    x_session_start_once "$@" && return 0
    x_session_stop
    echo "x session: attempt $attempt failed; starting again"
    sleep 0.5
  done
  return 1
}

x_session_start_once() {
  local size=${1:-1280x1024}
  [ $# -gt 0 ] && shift
  [[ $size == *x*x* ]] || size="${size}x24"
  x_session_dir=$(mktemp -d)
  : >"$x_session_dir/display"
  Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp "$@" 3>"$x_session_dir/display" \
    >"$x_session_dir/xvfb.log" 2>&1 &
  x_session_xvfb_pid=$!
  local number=""
  for _ in $(seq 100); do
    number=$(tr -dc '0-9' <"$x_session_dir/display")
    [ -n "$number" ] && break
    kill -0 "$x_session_xvfb_pid" 2>/dev/null || break
    sleep 0.05
  done
  if [ -z "$number" ]; then
    echo "x session: Xvfb did not start"
    sed 's/^/    xvfb: /' "$x_session_dir/xvfb.log"
    return 1
  fi
  export DISPLAY=":$number"
  # Programs of the session keep their settings and pictures in the session, never in
  # the user's own folders, so one run cannot change the next.
  mkdir -p "$x_session_dir/config" "$x_session_dir/home"
  export XDG_CONFIG_HOME="$x_session_dir/config" HOME="$x_session_dir/home" XDG_PICTURES_DIR="$x_session_dir/pictures"
  # A server of another session that is just ending can still hold this
  # display's abstract socket for a moment; clients reach this server once
  # it lets go.
  for _ in $(seq 100); do
    xprop -root >/dev/null 2>&1 && break
    sleep 0.05
  done
  if ! kill -0 "$x_session_xvfb_pid" 2>/dev/null || ! xprop -root >/dev/null 2>&1; then
    echo "x session: Xvfb on $DISPLAY accepts no clients"
    sed 's/^/    xvfb: /' "$x_session_dir/xvfb.log"
    return 1
  fi

  # An empty key configuration: without one, matchbox binds F11 and Alt
  # combinations itself. HOME points at the session folder so that no
  # per-user configuration is read either.
  : >"$x_session_dir/kbdconfig"
  HOME="$x_session_dir" matchbox-window-manager -use_titlebar no -kbdconfig "$x_session_dir/kbdconfig" \
    >"$x_session_dir/wm.log" 2>&1 &
  x_session_wm_pid=$!
  # The manager is ready once it owns the root window's substructure, which
  # shows as the _NET_SUPPORTING_WM_CHECK property.
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    kill -0 "$x_session_wm_pid" 2>/dev/null || break
    sleep 0.05
  done
  echo "x session: the window manager did not start"
  sed 's/^/    wm: /' "$x_session_dir/wm.log"
  return 1
}

# Starts a program in the session with its output in LOG; its pid goes to
# x_session_program_pid (one program at a time). The program runs under
# timeout: one that hangs is ended after x_session_run_limit seconds (120
# unless set), and killed 5 s later. Signals sent to the pid reach the
# program, and its exit status is the program's.
x_session_run_limit=120
x_session_launch() {
  local log=$1
  shift
  timeout --kill-after=5 "$x_session_run_limit" "$@" >"$log" 2>&1 &
  x_session_program_pid=$!
}

# Waits up to five seconds for a visible window whose name matches the
# pattern while PID lives; prints its id. Returns 1 when none came.
x_session_wait_window() {
  local pattern=$1 pid=$2 id=""
  for _ in $(seq 100); do
    id=$(timeout 5 xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}

# Waits up to TENTHS tenths of a second (default 20) for PID, a child of
# this shell, to end; its exit status (128 + n for a signal n) goes to
# x_session_exit_status. Returns 1 while it still runs. (Not to be called in
# a command substitution: a subshell cannot reap the parent's children.)
x_session_exit_status=""
x_session_wait_exit() {
  local pid=$1 tenths=${2:-20}
  x_session_exit_status=""
  for _ in $(seq "$tenths"); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid" && x_session_exit_status=0 || x_session_exit_status=$?
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# A key pressed the way a person does: down, held (0.12 s, or SECONDS), up.
#   x_session_press KEY [SECONDS]
x_session_press() {
  timeout 5 xdotool keydown "$1"
  sleep "${2:-0.12}"
  timeout 5 xdotool keyup "$1"
}

# Ends one process this session started, by its pid, and reaps it.
x_session_end_process() {
  local pid=$1
  [ -n "$pid" ] || return 0
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 20); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.05
    done
    kill -0 "$pid" 2>/dev/null && kill -KILL "$pid" 2>/dev/null
  fi
  wait "$pid" 2>/dev/null || true
}

# Ends the program, the window manager and Xvfb (whichever still run) and
# removes the session folder. Safe to call twice.
x_session_stop() {
  x_session_end_process "$x_session_program_pid"
  x_session_end_process "$x_session_wm_pid"
  x_session_end_process "$x_session_xvfb_pid"
  x_session_program_pid=""
  x_session_wm_pid=""
  x_session_xvfb_pid=""
  [ -n "$x_session_dir" ] && rm -rf "$x_session_dir"
  x_session_dir=""
}

# --- Screenshots ---------------------------------------------------------------
# The frame counter in the picture's top rows changes with every frame, so
# shots are compared below it: the top x_session_unsteady_rows screen rows
# (120 unless set: the counter of a 320 x 240 picture scaled by 4 under a bar
# of 32 rows) are left out of every comparison.
x_session_unsteady_rows=120

# A shot of the whole screen into FILE (PNG).
x_session_shot() {
  timeout 10 import -window root "$1"
}

# Pixels that differ between two shots (PNG files) below the unsteady rows; "error" when
# they cannot be compared (compare prints 1.22682e+06 for large counts: read
# whatever the notation).
x_session_differing_pixels() {
  local n=""
  timeout 10 convert "$1" -chop "0x$x_session_unsteady_rows" "$1.steady.png" &&
    timeout 10 convert "$2" -chop "0x$x_session_unsteady_rows" "$2.steady.png" &&
    n=$(timeout 10 compare -metric AE "$1.steady.png" "$2.steady.png" null: 2>&1 >/dev/null || true)
  rm -f "$1.steady.png" "$2.steady.png"
  n=${n%% *}
  awk -v n="$n" 'BEGIN { if (n ~ /^[0-9.]+([eE][+-]?[0-9]+)?$/) printf "%d\n", n + 0; else print "error" }'
}

# Takes shots into FILE until two in a row agree below the unsteady rows, for
# up to TENTHS tenths of a second (default 100); FILE holds the last shot.
# Returns 1 when the picture did not settle.
x_session_settled_shot() {
  local file=$1 tenths=${2:-100} previous="$1.previous.png" end
  end=$(($(date +%s%N) + tenths * 100000000))
  x_session_shot "$file" || return 1
  while [ "$(date +%s%N)" -lt "$end" ]; do
    sleep 0.1
    mv "$file" "$previous"
    x_session_shot "$file" || return 1
    [ "$(x_session_differing_pixels "$previous" "$file")" = 0 ] && { rm -f "$previous"; return 0; }
  done
  rm -f "$previous"
  return 1
}

# Waits until the screen differs from the shot BEFORE below the unsteady rows,
# then until it settles; FILE holds the settled shot. Both waits together
# take at most TENTHS tenths of a second (default 100). Returns 1 when the
# picture did not change or did not settle.
x_session_changed_shot() {
  local before=$1 file=$2 tenths=${3:-100} end
  end=$(($(date +%s%N) + tenths * 100000000))
  while :; do
    x_session_shot "$file" || return 1
    [ "$(x_session_differing_pixels "$before" "$file")" = 0 ] || break
    [ "$(date +%s%N)" -lt "$end" ] || return 1
    sleep 0.1
  done
  local left=$(((end - $(date +%s%N)) / 100000000))
  x_session_settled_shot "$file" $((left > 20 ? left : 20))
}
