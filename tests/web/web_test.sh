#!/usr/bin/env bash
# The page in a real browser: builds the web page (both programs, with
# warnings as errors), installs the pinned playwright-core from the lock file,
# and runs the browser tests against the site, comparing its frames with the
# desktop's frame tool of the given build. Usage: web_test.sh BUILD
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:?usage: web_test.sh BUILD}

# The machine's node does not search Debian's module folder, which emcc needs.
export NODE_PATH=/usr/share/nodejs
cmake -S web -B build/web -G Ninja -DVANTOREL_WERROR=ON >/dev/null
cmake --build build/web

if ! command -v npm >/dev/null; then
  echo "web_test.sh: npm is missing (Debian: apt-get install npm)" >&2
  exit 1
fi
if [ ! -d tests/web/node_modules/playwright-core ] ||
   ! cmp -s tests/web/package-lock.json tests/web/node_modules/.package-lock.json; then
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
fi
timeout 600 node tests/web/page_test.js build/web/site build/web/data "$build/tools/shot/vantorel-shot"
