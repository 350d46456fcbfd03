#!/usr/bin/env bash
# Builds the BMP fuzz target with clang and libFuzzer in build/fuzz and runs
# it for a bounded time over the saved corpus (plus the public BMP suite
# beside the project when it is there, copied to a scratch folder).
#   usage: tools/fuzz/run_fuzz.sh [SECONDS]   (default 60)
# New crash inputs land in build/fuzz/artifacts/; once fixed, copy them into
# tools/fuzz/corpus/ so that the replay test keeps checking them.
set -euo pipefail
seconds=${1:-60}
source "$(dirname "$0")/fuzz_build.sh"
fuzz_build vantorel-bmp-fuzz

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/corpus" "$scratch/seeds" "$build/artifacts"
cp "$root"/tools/fuzz/corpus/* "$scratch/corpus/"
suite=$root/../shared/bmpsuite
if [ -d "$suite" ]; then
  for file in "$suite"/*/*.bmp; do
    cp "$file" "$scratch/seeds/$(basename "$(dirname "$file")")_$(basename "$file")"
  done
fi

# The largest single allocation on the road is the surface of a 2^26-pixel
# image (256 MiB at 32 bits; the colour buffer is 192 MiB): anything above
# that is a failure of the size caps.
"$build/tools/fuzz/vantorel-bmp-fuzz" -max_total_time="$seconds" -malloc_limit_mb=264 -rss_limit_mb=2048 \
  -max_len=65536 -timeout=20 -print_final_stats=1 -artifact_prefix="$build/artifacts/" \
  "$scratch/corpus" "$scratch/seeds"
