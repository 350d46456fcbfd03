#!/usr/bin/env bash
# Builds vantorel-trigprint natively and with Emscripten's em++, runs the web
# build under node, and compares the two outputs byte for byte.
#   usage: compare_web.sh [STRIDE]   (4099 unless given)
#          compare_web.sh all [JOBS] (hashes of all 2^32 inputs, in JOBS parts)
set -eu
if ! command -v em++ > /dev/null || ! command -v node > /dev/null; then
  echo "compare_web.sh: needs em++ and node (apt-get install emscripten nodejs)" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/../.." && pwd)
stride=${1:-4099}
jobs=1
if [ "$stride" = all ]; then
  stride=1
  jobs=${2:-8}
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sources=("$root/tools/trigcheck/print_results.cpp" "$root"/lib/walk/{sine_cosine,tangent,arctangent,hypotenuse}.cpp)
flags=(-std=c++20 -O2 -ffp-contract=off -I"$root")

g++ "${flags[@]}" "${sources[@]}" -o "$work/native"
NODE_PATH=${NODE_PATH:-/usr/share/nodejs} em++ "${flags[@]}" -sENVIRONMENT=node "${sources[@]}" -o "$work/web.js"

# Part k of JOBS takes every JOBS-th input from k; the parts run side by side.
for ((k = 0; k < jobs; ++k)); do
  options=(--stride $((stride * jobs)) --offset "$k")
  [ "$jobs" -gt 1 ] && options+=(--hash-only)
  "$work/native" "${options[@]}" > "$work/native.$k" &
  node --no-experimental-fetch "$work/web.js" "${options[@]}" > "$work/web.$k" &
done
wait
for ((k = 0; k < jobs; ++k)); do
  cat "$work/native.$k" >> "$work/native.txt"
  cat "$work/web.$k" >> "$work/web.txt"
done
grep -h 'hash' "$work/native.txt" | sed 's/^/native: /'
grep -h 'hash' "$work/web.txt" | sed 's/^/web:    /'
if cmp -s "$work/native.txt" "$work/web.txt"; then
  echo "the same bits: $(wc -l < "$work/native.txt") lines"
else
  echo "the web build differs:"
  diff "$work/native.txt" "$work/web.txt" | head -n 20
  exit 1
fi
