#!/usr/bin/env bash
# The ways a walk is stopped from outside: SIGTERM, SIGINT and SIGHUP (the
# terminal it runs in closed) each end it normally, with status 0 and the
# settings kept: a first start without a settings file makes it at the end.
# SDL's dummy video driver, asked for by name, needs no display.
#   usage: stop_signals_test.sh VANTOREL TEXTURE_FOLDER
set -u
program="$1"
textures="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# True once the process catches every signal of the mask (bits of SigCgt).
catches() {
  local caught
  caught=$(sed -n 's/^SigCgt:[[:space:]]*//p' "/proc/$1/status" 2>/dev/null) || return 1
  [ -n "$caught" ] && [ $((0x$caught & $2)) -eq $(($2)) ]
}

for signal in TERM INT HUP; do
  home="$work/$signal"
  mkdir -p "$home"
  (cd "$textures" && exec env SDL_VIDEODRIVER=dummy XDG_CONFIG_HOME="$home/config" HOME="$home" \
    timeout 60 "$program" >"$home/out" 2>"$home/err") &
  pid=$!
  # timeout runs the walk as its child; the signal goes to the walk itself.
  walk=""
  for _ in $(seq 200); do
    walk=$(cat "/proc/$pid/task/$pid/children" 2>/dev/null | awk '{print $1}')
    # SIGINT (bit 1) and SIGTERM (bit 14) caught: the walk runs.
    [ -n "$walk" ] && catches "$walk" $(((1 << 1) | (1 << 14))) && break
    sleep 0.05
  done
  # SIGHUP (bit 0) is taken right after them; a walk that never takes it
  # gets the signal all the same, and shows what it does with it.
  for _ in $(seq 20); do
    [ -n "$walk" ] && catches "$walk" $((1 << 0)) && break
    sleep 0.05
  done
  if [ -z "$walk" ]; then
    echo "SIG$signal: the walk did not start: $(cat "$home/err")"
    failures=$((failures + 1))
    wait "$pid"
    continue
  fi
  kill -"$signal" "$walk"
  wait "$pid"
  status=$?
  if [ "$status" -ne 0 ]; then
    echo "SIG$signal: ended with status $status: $(cat "$home/err")"
    failures=$((failures + 1))
  elif [ ! -s "$home/config/vantorel/vantorel.conf" ]; then
    echo "SIG$signal: ended without saving the settings: $(cat "$home/err")"
    failures=$((failures + 1))
  else
    echo "SIG$signal: status 0, settings saved"
  fi
done
exit $((failures > 0))
