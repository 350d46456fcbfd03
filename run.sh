#!/usr/bin/env bash
# Builds Vantorel (Release) with its headless sibling, prepares the run
# directory with the four texture files, and starts the walk from there.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
vantorel_ensure_packages $VANTOREL_RUN_PACKAGES

cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTOREL_TESTS=OFF >/dev/null
cmake --build build/run --target vantorel vantorel-headless vantorel-textures

mkdir -p run
for texture in bricks_regular.bmp bricks_graffity.bmp bricks_copyright.bmp ground.bmp; do
  if [ ! -f "run/$texture" ]; then
    build/run/tools/textures/vantorel-textures run
    break
  fi
done

cd run
exec ../build/run/app/vantorel
