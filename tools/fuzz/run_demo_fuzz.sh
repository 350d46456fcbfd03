#!/usr/bin/env bash
# Builds the demo reader's fuzz target with clang and libFuzzer in build/fuzz
# and runs it for a bounded time over the saved demo corpus.
#   usage: tools/fuzz/run_demo_fuzz.sh [SECONDS]   (default 60)
# New crash inputs land in build/fuzz/demo-artifacts/; once fixed, copy them
# into tools/fuzz/demo_corpus/ so that the replay test keeps checking them.
set -euo pipefail
seconds=${1:-60}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$root/build/fuzz

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++-14 -DVANTOREL_TESTS=OFF -DVANTOREL_FUZZ=ON \
  "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer" \
  >/dev/null
cmake --build "$build" --target vantorel-demo-fuzz

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/corpus" "$build/demo-artifacts"
cp "$root"/tools/fuzz/demo_corpus/* "$scratch/corpus/"
"$build/tools/fuzz/vantorel-demo-fuzz" -max_total_time="$seconds" -malloc_limit_mb=512 -rss_limit_mb=2048 \
  -max_len=4096 -timeout=10 -print_final_stats=1 -artifact_prefix="$build/demo-artifacts/" "$scratch/corpus"
