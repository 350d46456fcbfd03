#!/usr/bin/env bash
# The frame tool's PNG output: pngcheck reads it, its pixels are those of the
# same frame written as a BMP, and it is compressed (well under the raw size).
#   usage: shot_png_test.sh SHOT_TOOL TEXTURE_FOLDER
set -u
shot=$1
textures=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

for size in 320x240 640x480 1280x960; do
  (cd "$textures" && timeout 60 "$shot" --size "$size" --pos 15600,4400 --heading 4.75 --out "$work/$size.png" &&
     timeout 60 "$shot" --size "$size" --pos 15600,4400 --heading 4.75 --out "$work/$size.bmp") ||
    { fail "$size: the frame tool failed"; continue; }
  timeout 30 pngcheck -q "$work/$size.png" || fail "$size: pngcheck refuses the file"
  differing=$(timeout 60 compare -metric AE "$work/$size.png" "$work/$size.bmp" null: 2>&1 || true)
  [ "$differing" = 0 ] || fail "$size: $differing pixels differ from the BMP"
  width=${size%x*}
  height=${size#*x}
  raw=$((width * height * 3))
  bytes=$(stat -c %s "$work/$size.png")
  [ "$bytes" -lt $((raw / 2)) ] || fail "$size: $bytes bytes is not compressed (raw $raw)"
  echo "$size: $bytes bytes (raw pixels $raw)"
done
[ $status -eq 0 ] && echo "frame tool PNG: ok"
exit $status
