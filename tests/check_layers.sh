#!/usr/bin/env bash
# Fails when a file outside the platform seam includes SDL or an operating
# system header, or when a layer includes from a layer above it.
#   usage: check_layers.sh [PROJECT_ROOT]
set -u
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root" || exit 2
status=0

sources=$(git ls-files -co --exclude-standard -- '*.h' '*.hpp' '*.cpp' '*.cc' 2>/dev/null || find . -name '*.[ch]*' -printf '%P\n')

# Operating-system and SDL headers: only lib/platform may name them.
system_headers='#[[:space:]]*include[[:space:]]*[<"](SDL[^>"]*|unistd\.h|pthread\.h|sched\.h|dlfcn\.h|fcntl\.h|poll\.h|termios\.h|windows\.h|X11/[^>"]*|sys/[^>"]*|linux/[^>"]*|fontconfig/[^>"]*)[>"]'
while IFS= read -r file; do
  case "$file" in
    lib/platform/*) continue ;;
  esac
  if grep -nE "$system_headers" "$file" >/dev/null; then
    echo "outside the platform seam, $file includes a system header:"
    grep -nE "$system_headers" "$file" | sed 's/^/    /'
    status=1
  fi
done <<< "$sources"

# Layer order, lowest first. A file may include only from its own layer or below.
layer_of() {
  case "$1" in
    lib/platform/*) echo 0 ;;
    lib/diag/* | lib/cli/* | lib/walk/*) echo 1 ;;
    lib/demo/* | lib/settings/*) echo 2 ;;
    lib/display/* | lib/input/*) echo 3 ;;
    lib/image/*) echo 4 ;;
    world/*) echo 5 ;;
    render/*) echo 6 ;;
    app/*) echo 7 ;;
    *) echo 99 ;;
  esac
}
while IFS= read -r file; do
  own=$(layer_of "$file")
  [ "$own" = 99 ] && continue
  while IFS= read -r included; do
    [ -z "$included" ] && continue
    theirs=$(layer_of "$included")
    [ "$theirs" = 99 ] && continue
    if [ "$theirs" -gt "$own" ]; then
      echo "$file includes $included from a layer above it"
      status=1
    fi
  done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/p' "$file")
done <<< "$sources"

[ $status -eq 0 ] && echo "layering: ok"
exit $status
