#!/usr/bin/env bash
# The timedemo table: the repository demo held at 640 x 480 and 1280 x 960,
# presented by copy and by flip, played headless and in the real window under
# a virtual X server (a desktop without a graphics processor). Each cell is
# the fastest of several runs, the headless and windowed runs interleaved;
# the last column is the windowed FPS as a share of the headless FPS.
#   usage: tools/bench/timedemo_table.sh BUILD_DIR [DEMO] [RUNS]
#          (default DEMO: demos/walk.demo, RUNS: 3)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: timedemo_table.sh BUILD_DIR [DEMO] [RUNS]}" && pwd)
demo_file=$(realpath "${2:-$root/demos/walk.demo}")
runs=${3:-3}
for tool in Xvfb matchbox-window-manager; do
  command -v "$tool" >/dev/null || { echo "timedemo table: $tool is missing"; exit 1; }
done

work=$(mktemp -d)
source "$root/tests/app/x_session.sh"

cleanup() {
  x_session_stop
  rm -rf "$work"
}
trap cleanup EXIT

# --- The runs -----------------------------------------------------------------

# The FPS of one timedemo run (the summary line's "N FPS").
fps_of() {
  (cd "$work" && "$build/app/vantorel" --timedemo "$@") 2>"$work/run.err" |
    sed -n 's/.* \([0-9.]*\) FPS;.*/\1/p'
}

best() { printf '%s\n' "$@" | sort -g | tail -n 1; }

x_session_start 1280x1024 || exit 1
"$build/tools/textures/vantorel-textures" "$work" >/dev/null

printf '| size | present | frames | headless FPS | Xvfb FPS | Xvfb / headless |\n'
printf '|---|---|---|---|---|---|\n'
for size in 640x480 1280x960; do
  for present in copy flip; do
    variant="$work/walk-$size-$present.demo"
    "$build/tools/demo_variant/vantorel-demo-variant" "$demo_file" "$variant" --size "$size" --present "$present"
    frames=$("$build/app/vantorel" --timedemo "$variant" --headless 2>/dev/null | sed -n 's/.*: \([0-9]*\) frames.*/\1/p')
    headless=()
    windowed=()
    for _ in $(seq "$runs"); do
      headless+=("$(fps_of "$variant" --headless)")
      windowed+=("$(fps_of "$variant")")
    done
    h=$(best "${headless[@]}")
    w=$(best "${windowed[@]}")
    share=$(awk -v h="$h" -v w="$w" 'BEGIN { if (h > 0) printf "%.0f%%", 100 * w / h; else print "-" }')
    printf '| %s | %s | %s | %s | %s | %s |\n' "${size/x/ x }" "$present" "$frames" "$h" "$w" "$share"
  done
done
