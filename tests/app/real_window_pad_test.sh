#!/usr/bin/env bash
# The pad on the real back end: the SDL gamepad tests (SDL's virtual
# joysticks, no hardware) in a real window under a virtual X session, with
# their own settings and pictures folders.
#   usage: real_window_pad_test.sh BUILD_DIR [RUNS]
set -u
build=${1:?usage: real_window_pad_test.sh BUILD_DIR [RUNS]}
runs=${2:-1}
here=$(cd "$(dirname "$0")" && pwd)
program="$build/tests/app/app_real_pad_tests"
[ -x "$program" ] || { echo "FAIL: $program is not built"; exit 1; }

source "$here/x_session.sh"
work=$(mktemp -d)
cleanup() { x_session_stop; rm -rf "$work"; }
trap cleanup EXIT
x_session_start 1280x1024 || exit 1
mkdir -p "$work/config" "$work/home" "$work/pictures"
export XDG_CONFIG_HOME="$work/config" HOME="$work/home" XDG_PICTURES_DIR="$work/pictures"
unset SDL_GAMECONTROLLERCONFIG

status=0
for run in $(seq "$runs"); do
  if ! timeout 120 "$program" >"$work/run.log" 2>&1; then
    echo "FAIL: run $run of the pad tests"
    sed 's/^/    /' "$work/run.log"
    status=1
    break
  fi
done
[ $status -eq 0 ] && grep -E '^\[       OK \]' "$work/run.log" && echo "real window pad: ok ($runs runs)"
exit $status
