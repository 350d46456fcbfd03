#!/usr/bin/env bash
# Builds Vantorel (Release) with its headless sibling, prepares the run
# directory with the four texture files, and starts the walk from there.
# With --web: builds the web page instead (both programs and the site) and
# serves it on 127.0.0.1 with the headers that let the threaded program run,
# printing the address (the port from VANTOREL_WEB_PORT, 8080 unless set).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh

if [ "${1:-}" = "--web" ]; then
  vantorel_ensure_packages $VANTOREL_RUN_PACKAGES $VANTOREL_WEB_PACKAGES
  # The machine's node does not search Debian's module folder, which emcc needs.
  export NODE_PATH=/usr/share/nodejs
  cmake -S web -B build/web -G Ninja >/dev/null
  cmake --build build/web
  exec python3 web/serve.py build/web/site "${VANTOREL_WEB_PORT:-8080}"
fi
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
