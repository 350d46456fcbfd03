#!/usr/bin/env bash
# The whole frame in the real window: the repository walk held in the desktop
# mode at the size of a virtual X screen (so the picture is shown 1:1), timed
# at 1 and 8 drawing threads on screens of 1280 x 1024, 1920 x 1080 and
# 3840 x 2160. With more build folders the builds are interleaved run by run,
# for a before/after table. Each cell is the fastest of RUNS runs (frames per
# second); the ratio columns compare each later build with the first, and
# the rows "8 / 1" 8 threads with 1.
#   usage: tools/bench/window_timedemo.sh BUILD_DIR [OTHER_BUILD_DIR...] [-- RUNS PRESENT]
#          (default RUNS: 3, PRESENT: copy)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
builds=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  builds+=("$(cd "$1" && pwd)")
  shift
done
[ ${#builds[@]} -gt 0 ] || { echo "usage: window_timedemo.sh BUILD_DIR [OTHER_BUILD_DIR] [-- RUNS PRESENT]"; exit 1; }
[ "${1:-}" = "--" ] && shift
runs=${1:-3}
present=${2:-copy}
# The first frames of the walk: enough for a steady rate, few enough that a
# run at 3840 x 2160 on one thread takes seconds, not minutes.
frames=${WINDOW_TIMEDEMO_FRAMES:-1500}
sizes=${WINDOW_TIMEDEMO_SIZES:-"1280x1024 1920x1080 3840x2160"}
for tool in Xvfb matchbox-window-manager; do
  command -v "$tool" >/dev/null || { echo "window timedemo: $tool is missing"; exit 1; }
done

work=$(mktemp -d)
source "$root/tests/app/x_session.sh"
cleanup() {
  x_session_stop
  rm -rf "$work"
}
trap cleanup EXIT

# The tools of this checkout's release build (or of the first build) make
# the textures and the demos for all.
tools=$root/build/release/tools
[ -x "$tools/demo_variant/vantorel-demo-variant" ] || tools=${builds[0]}/tools
"$tools/textures/vantorel-textures" "$work" >/dev/null

# The FPS of one timedemo run (the summary line's "N FPS").
fps_of() {
  local build=$1
  shift
  (cd "$work" && timeout 300 "$build/app/vantorel" --timedemo "$@") 2>"$work/run.err" |
    sed -n 's/.* \([0-9.]*\) FPS;.*/\1/p'
}
best() { sort -g | tail -n 1; }

header='| screen | threads |'
rule='|---|---|'
for index in "${!builds[@]}"; do
  header+=" ${builds[$index]#"$root"/} FPS |"
  rule+='---|'
done
for index in "${!builds[@]}"; do
  [ "$index" -gt 0 ] && { header+=" ${builds[$index]#"$root"/} / ${builds[0]#"$root"/} |"; rule+='---|'; }
done
echo "$header"
echo "$rule"
for size in $sizes; do
  x_session_start "$size" >"$work/session.log" || { cat "$work/session.log"; exit 1; }
  demo="$work/walk-$size.demo"
  "$tools/demo_variant/vantorel-demo-variant" "$root/demos/walk.demo" "$demo" --size "$size" \
    --desktop --present "$present" --frames "$frames"
  : >"$work/results"
  for run in $(seq "$runs"); do
    for threads in 1 8; do
      for index in "${!builds[@]}"; do
        printf '%s\t%s\t%s\n' "$index" "$threads" "$(fps_of "${builds[$index]}" "$demo" --threads "$threads")" \
          >>"$work/results"
      done
    done
  done
  declare -A fps=()
  for threads in 1 8; do
    line="| ${size/x/ x } | $threads |"
    for index in "${!builds[@]}"; do
      fps[$index.$threads]=$(awk -F '\t' -v i="$index" -v t="$threads" '$1 == i && $2 == t { print $3 }' \
        "$work/results" | best)
      line+=" ${fps[$index.$threads]} |"
    done
    for index in "${!builds[@]}"; do
      [ "$index" -gt 0 ] &&
        line+=" $(awk -v a="${fps[0.$threads]}" -v b="${fps[$index.$threads]}" 'BEGIN { printf "%.2f", b / a }') |"
    done
    echo "$line"
  done
  line="| ${size/x/ x } | 8 / 1 |"
  for index in "${!builds[@]}"; do
    line+=" $(awk -v a="${fps[$index.1]}" -v b="${fps[$index.8]}" 'BEGIN { printf "%.2f", b / a }') |"
  done
  echo "$line"

  x_session_stop
done
