#!/usr/bin/env bash
# The walk's processor use in the real window under a virtual X server: the
# program at 1 and at 8 drawing threads, presenting by flip at 640 x 480 and
# 1280 x 960 (banded drawing, the default), by copy at 1280 x 960, by flip at
# 1280 x 960 drawn directly, then minimized. Each figure is the
# process's user + system time over SECONDS as a share of one processor
# (from /proc/PID/stat), RUNS runs each, given as the range low-high; the
# cases and thread counts are interleaved run by run. With a second build folder the
# two builds are interleaved too, for a before/after table.
#   usage: tools/bench/cpu_share.sh BUILD_DIR [OTHER_BUILD_DIR] [-- SECONDS RUNS]
#          (default SECONDS: 4, RUNS: 3)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
builds=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  builds+=("$(cd "$1" && pwd)")
  shift
done
[ ${#builds[@]} -gt 0 ] || { echo "usage: cpu_share.sh BUILD_DIR [OTHER_BUILD_DIR] [-- SECONDS RUNS]"; exit 1; }
[ "${1:-}" = "--" ] && shift
seconds=${1:-4}
runs=${2:-3}
for tool in Xvfb matchbox-window-manager xdotool; do
  command -v "$tool" >/dev/null || { echo "cpu share: $tool is missing"; exit 1; }
done

work=$(mktemp -d)
source "$root/tests/app/x_session.sh"
cleanup() {
  x_session_stop
  rm -rf "$work"
}
trap cleanup EXIT

ticks=$(getconf CLK_TCK)
# User + system ticks of PID (fields 14 and 15 of /proc/PID/stat, counted
# after the command name, which may hold spaces).
cpu_ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'; }
# The share of one processor PID uses over the next SECONDS, in percent.
cpu_share() {
  local before after
  before=$(cpu_ticks "$1")
  sleep "$seconds"
  after=$(cpu_ticks "$1")
  awk -v t=$((after - before)) -v s="$seconds" -v hz="$ticks" 'BEGIN { printf "%.0f", 100 * t / hz / s }'
}

x_session_start 1280x1024 || exit 1
"${builds[0]}/tools/textures/vantorel-textures" "$work" >/dev/null 2>&1 ||
  "$root/build/release/tools/textures/vantorel-textures" "$work" >/dev/null

# The cases: a label, the display mode, flip and extra buffering (banded
# drawing) as the settings file gives them, whether the window is
# minimized before the measurement, and the frame rate limit (0: none).
# CPU_SHARE_CASES, entries of the same form joined by ';', replaces them. Each case starts the walk afresh with
# its own settings file, so no key press can go astray.
cases=("flip 640x480|640x480|on|on||0" "flip 1280x960|1280x960|on|on||0" "flip 1280x960 direct|1280x960|on|off||0"
  "copy 1280x960|1280x960|off|on||0" "copy 1280x960 at 60 fps|1280x960|off|on||60"
  "copy 1280x960 at 144 fps|1280x960|off|on||144" "minimized|1280x960|on|on|minimize|0")
[ -z "${CPU_SHARE_CASES:-}" ] || IFS=';' read -r -a cases <<<"$CPU_SHARE_CASES"

# One run of one build at one thread count in one case; appends
# "label<TAB>share" to OUT.
one_run() {
  local build=$1 threads=$2 entry=$3 out=$4 label mode flip banded minimize limit pid window
  IFS='|' read -r label mode flip banded minimize limit <<<"$entry"
  printf 'flip = %s\nextra_buffering = %s\nfps_limit = %s\n' "$flip" "$banded" "$limit" >"$work/case.conf"
  # The walk reads its textures from the current folder.
  x_session_launch "$work/game.log" env -C "$work" "$build/app/vantorel" --threads "$threads" \
    --config "$work/case.conf" --mode "$mode"
  x_session_wait_window '^Vantorel$' "$x_session_program_pid" >/dev/null || {
    echo "cpu share: no window"; cat "$work/game.log"; return 1; }
  # The program itself, not the timeout around it (env runs it in its place).
  pid=$(pgrep -P "$x_session_program_pid" -x vantorel)
  # SDL may replace its first window when it makes the renderer: the id is
  # read again once the walk has drawn for a while.
  sleep 1.5
  if [ -n "$minimize" ]; then
    window=$(x_session_wait_window '^Vantorel$' "$x_session_program_pid") || {
      echo "cpu share: the window went away"; cat "$work/game.log"; return 1; }
    timeout 5 xdotool windowminimize "$window"
    sleep 1
  fi
  printf '%s\t%s\n' "$label" "$(cpu_share "$pid")" >>"$out"
  x_session_end_process "$x_session_program_pid"
  x_session_program_pid=""
}

for run in $(seq "$runs"); do
  for entry in "${cases[@]}"; do
    for threads in 1 8; do
      for index in "${!builds[@]}"; do
        one_run "${builds[$index]}" "$threads" "$entry" "$work/results.$index.$threads"
      done
    done
  done
done

range() { sort -n | awk 'NR == 1 { low = $1 } { high = $1 } END { print low (low == high ? "" : "-" high) "%" }'; }

header='| case | threads |'
rule='|---|---|'
for index in "${!builds[@]}"; do
  header+=" ${builds[$index]#"$root"/} |"
  rule+='---|'
done
echo "$header"
echo "$rule"
for entry in "${cases[@]}"; do
  label=${entry%%|*}
  for threads in 1 8; do
    line="| $label | $threads |"
    for index in "${!builds[@]}"; do
      line+=" $(awk -F '\t' -v l="$label" '$1 == l { print $2 }' "$work/results.$index.$threads" | range) |"
    done
    echo "$line"
  done
done
