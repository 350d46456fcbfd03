#!/usr/bin/env bash
# Builds the demo reader's fuzz target with clang and libFuzzer in build/fuzz
# and runs it for a bounded time over the saved demo corpus.
#   usage: tools/fuzz/run_demo_fuzz.sh [SECONDS]   (default 60)
# New crash inputs land in build/fuzz/demo-artifacts/; once fixed, copy them
# into tools/fuzz/demo_corpus/ so that the replay test keeps checking them.
set -euo pipefail
seconds=${1:-60}
source "$(dirname "$0")/fuzz_build.sh"
fuzz_build vantorel-demo-fuzz

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/corpus" "$build/demo-artifacts"
cp "$root"/tools/fuzz/demo_corpus/* "$scratch/corpus/"
"$build/tools/fuzz/vantorel-demo-fuzz" -max_total_time="$seconds" -malloc_limit_mb=512 -rss_limit_mb=2048 \
  -max_len=4096 -timeout=10 -print_final_stats=1 -artifact_prefix="$build/demo-artifacts/" "$scratch/corpus"
