#!/usr/bin/env bash
# Builds the level reader's fuzz target with clang and libFuzzer in build/fuzz
# and runs it for a bounded time over the saved level corpus, with the format's
# own words as a dictionary.
#   usage: tools/fuzz/run_level_fuzz.sh [SECONDS]   (default 60)
# New crash or slow inputs land in build/fuzz/level-artifacts/; once fixed,
# copy them into tools/fuzz/level_corpus/ so that the replay test keeps
# checking them. No input of 64 KiB or less may take a second (-timeout=1).
set -euo pipefail
seconds=${1:-60}
source "$(dirname "$0")/fuzz_build.sh"
fuzz_build vantorel-level-fuzz

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/corpus" "$build/level-artifacts"
cp "$root"/tools/fuzz/level_corpus/* "$scratch/corpus/"
cat > "$scratch/level.dict" <<'WORDS'
"vantorel-level 1"
"vantorel-level"
"name = "
"start = "
"wall "
"floor = "
"grid"
" = "
"\x0d\x0a"
"\xef\xbb\xbf"
"111"
"1.1"
WORDS
"$build/tools/fuzz/vantorel-level-fuzz" -max_total_time="$seconds" -malloc_limit_mb=512 -rss_limit_mb=2048 \
  -max_len=65536 -timeout=1 -print_final_stats=1 -dict="$scratch/level.dict" \
  -artifact_prefix="$build/level-artifacts/" "$scratch/corpus"
