#!/usr/bin/env bash
# Builds Vantorel and runs the whole test suite twice: once in the Release
# build, once under AddressSanitizer and UndefinedBehaviorSanitizer. Then the
# real-window tests run the real program under a virtual X server (the walk,
# then demos recorded and played back), and the Debian package is built from
# the Release build, checked and started.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
vantorel_ensure_packages $VANTOREL_TEST_PACKAGES

jobs=$(nproc)

echo "== Release build and tests"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTOREL_TESTS=ON -DVANTOREL_WERROR=ON >/dev/null
cmake --build build/release -j "$jobs"
ctest --test-dir build/release --output-on-failure -j "$jobs"

echo "== AddressSanitizer and UndefinedBehaviorSanitizer build and tests"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTOREL_SANITIZE=ON -DVANTOREL_TESTS=ON -DVANTOREL_WERROR=ON >/dev/null
cmake --build build/asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" ctest --test-dir build/asan --output-on-failure -j "$jobs"

# A third time under ThreadSanitizer: the frame is drawn by several threads.
echo "== ThreadSanitizer build and tests"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTOREL_THREAD_SANITIZE=ON -DVANTOREL_TESTS=ON >/dev/null
cmake --build build/tsan -j "$jobs"
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build/tsan --output-on-failure -j "$jobs"

echo "== Real window under a virtual X server"
tests/app/real_window_test.sh build/release
echo "== The real window where the X server cannot share memory, and on a palette display"
tests/app/real_window_shm_test.sh build/release
echo "== Demos in the real window"
tests/app/real_window_demo_test.sh build/release
echo "== A level file saved while the walk runs in the real window"
tests/app/real_window_level_test.sh build/release
echo "== The window destroyed by another client while the program waits"
tests/app/real_window_close_test.sh build/release
echo "== The window, the desktop mode and the settings file in the real window"
tests/app/real_window_desktop_test.sh build/release
echo "== Frames into the real window: the same screen at 1 and 8 threads, a window 1 pixel wide"
tests/app/real_window_present_test.sh build/release
echo "== Gamepads on the real back end (SDL's virtual joysticks)"
tests/app/real_window_pad_test.sh build/release
echo "== The panel, the map, notices and window sizes in the real window"
tests/app/real_window_words_test.sh build/release
echo "== The page in a browser (WebAssembly, threaded and one-thread, in Debian's chromium)"
tests/web/web_test.sh build/release
echo "== The Debian package, from the Release build"
tests/packaging/package_test.sh build/release
echo "== All tests passed"
