#!/usr/bin/env bash
# Builds the Debian package from a finished build and checks it: control
# fields, file list, check sums, the icon, the desktop entry and the manual
# pages, lintian's verdict when lintian is installed, a staged cmake --install
# into another prefix, and the unpacked program started under a virtual X
# server from an unrelated folder, where it must find its textures through
# its own location (walls on the screen), without them say so and still
# start, and with --data DIR read them from DIR.
#   usage: package_test.sh BUILD_DIR
set -euo pipefail

build=$(cd "${1:?usage: package_test.sh BUILD_DIR}" && pwd)
for tool in cpack dpkg-deb Xvfb matchbox-window-manager xdotool import convert compare identify gzip groff; do
  command -v "$tool" >/dev/null || { echo "package test: $tool is missing"; exit 1; }
done

work=$(mktemp -d)
# The unpacked program keeps its settings here, never in the user's folders.
mkdir -p "$work/config" "$work/home"
export XDG_CONFIG_HOME="$work/config" HOME="$work/home" XDG_PICTURES_DIR="$work/pictures"
source "$(dirname "$0")/../app/x_session.sh"

# Starts "$@" in folder $1 with its output in $work/game.log; waits for the
# window titled Vantorel and for its picture to hold still, which the shot
# $work/NAME.png (the name given as $2) then holds.
start_game() {
  local folder=$1 name=$2
  shift 2
  x_session_launch "$work/game.log" env -C "$folder" "$@"
  local window_id
  window_id=$(x_session_wait_window '^Vantorel$' "$x_session_program_pid") ||
    fail "no window titled Vantorel appeared (or vantorel ended at start-up)"
  timeout 5 xdotool windowactivate "$window_id" >/dev/null 2>&1 || true
  timeout 5 xdotool windowfocus "$window_id" >/dev/null 2>&1 || true
  # The first pictures: something drawn (more than the black of a new
  # window), then held still.
  local end=$(($(date +%s) + 20))
  while :; do
    x_session_shot "$work/$name.png" || fail "no screenshot"
    [ "$(integer "$(convert "$work/$name.png" -format '%k' info:)")" -gt 1 ] && break
    [ "$(date +%s)" -lt "$end" ] || fail "the window stayed one colour"
    kill -0 "$x_session_program_pid" 2>/dev/null || fail "vantorel ended at start-up"
    sleep 0.1
  done
  x_session_settled_shot "$work/$name.png" || fail "the picture did not settle"
}

# Escape must end the program with status 0 within three seconds.
leave_game() {
  x_session_press Escape
  x_session_wait_exit "$x_session_program_pid" 30 || fail "Escape did not end the program"
  x_session_program_pid=""
  [ "$x_session_exit_status" = 0 ] || fail "the program ended with status $x_session_exit_status"
}

cleanup() {
  x_session_stop
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "package test FAILED: $*"
  [ -f "$work/game.log" ] && sed 's/^/    game: /' "$work/game.log"
  exit 1
}

# A number as ImageMagick prints it (it may say 1.22682e+06), rounded.
integer() { awk -v n="$1" 'BEGIN { printf "%d\n", n + 0.5 }'; }

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $build/CMakeCache.txt"
architecture=$(dpkg --print-architecture)
package="$work/pkg/vantorel_${version}_${architecture}.deb"

echo "== building the package"
(cd "$build" && timeout 300 cpack -G DEB -B "$work/pkg") >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack failed"; }
[ -f "$package" ] || fail "cpack made no $(basename "$package")"
echo "$(basename "$package"): $(stat -c %s "$package") bytes"

echo "== control fields"
field() { dpkg-deb -f "$package" "$1"; }
[ "$(field Package)" = vantorel ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)'"
[ "$(field Architecture)" = "$architecture" ] || fail "Architecture is '$(field Architecture)'"
[ "$(field Section)" = games ] || fail "Section is '$(field Section)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
depends=$(field Depends)
for wanted in 'libsdl2-2.0-0' 'libsdl2-ttf-2.0-0' 'fonts-wine | fonts-dejavu-core'; do
  case ", $depends," in
    *", $wanted"[\ ,]*) ;;
    *) fail "Depends lacks '$wanted': $depends" ;;
  esac
done
dpkg-deb -f "$package" | sed 's/^/    /'

echo "== file list"
expected="./usr/games/vantorel
./usr/games/vantorel-bench
./usr/games/vantorel-headless
./usr/games/vantorel-levelcheck
./usr/games/vantorel-shot
./usr/games/vantorel-texcheck
./usr/games/vantorel-textures
./usr/share/applications/org.vantorel.Vantorel.desktop
./usr/share/doc/vantorel/changelog.gz
./usr/share/doc/vantorel/copyright
./usr/share/icons/hicolor/256x256/apps/org.vantorel.Vantorel.png
./usr/share/man/man1/vantorel-bench.1.gz
./usr/share/man/man1/vantorel-levelcheck.1.gz
./usr/share/man/man1/vantorel-shot.1.gz
./usr/share/man/man1/vantorel-texcheck.1.gz
./usr/share/man/man1/vantorel-textures.1.gz
./usr/share/man/man6/vantorel-headless.6.gz
./usr/share/man/man6/vantorel.6.gz
./usr/share/metainfo/org.vantorel.Vantorel.metainfo.xml
./usr/share/vantorel/bricks_copyright.bmp
./usr/share/vantorel/bricks_graffity.bmp
./usr/share/vantorel/bricks_regular.bmp
./usr/share/vantorel/ground.bmp
./usr/share/vantorel/levels/court.level
./usr/share/vantorel/levels/default.level
./usr/share/vantorel/levels/grand_court.level
./usr/share/vantorel/levels/hall.level
./usr/share/vantorel/levels/maze.level"
listing=$(dpkg-deb -c "$package")
files=$(awk '$1 !~ /^d/ { print $6 }' <<<"$listing" | LC_ALL=C sort)
[ "$files" = "$expected" ] || fail "the file list differs:$(diff <(echo "$expected") <(echo "$files") | sed 's/^/\n    /')"
owners=$(awk '{ print $2 }' <<<"$listing" | sort -u)
[ "$owners" = root/root ] || fail "files not owned by root: $owners"
awk '$6 ~ /^.\/usr\/games\/./ && $1 != "-rwxr-xr-x" { bad = 1 } END { exit bad }' <<<"$listing" ||
  fail "a binary is not mode 755"
echo "$(wc -l <<<"$files") files, as expected"

root="$work/root"
dpkg-deb -x "$package" "$root"
dpkg-deb -e "$package" "$work/control"
(cd "$root" && md5sum --quiet -c "$work/control/md5sums") || fail "the md5sums do not match the files"

echo "== icon, desktop entry, manual pages"
[ "$(identify -format '%m %wx%h' "$root/usr/share/icons/hicolor/256x256/apps/org.vantorel.Vantorel.png")" = "PNG 256x256" ] ||
  fail "the icon is not a 256 x 256 PNG"
# The icon is the frame tool's view; an independent PNG reader must see the
# very pixels the tool writes as BMP.
(cd "$root/usr/share/vantorel" &&
  timeout 60 "$root/usr/games/vantorel-shot" --size 256x256 --pos 17200,4400 --heading 4.75 --out "$work/icon.bmp") ||
  fail "the unpacked vantorel-shot failed"
differing=$(compare -metric AE "$root/usr/share/icons/hicolor/256x256/apps/org.vantorel.Vantorel.png" "$work/icon.bmp" null: 2>&1 || true)
[ "$(integer "${differing%% *}")" = 0 ] || fail "the icon differs from the rendered view in $differing pixels"
icon_colours=$(identify -format '%k' "$root/usr/share/icons/hicolor/256x256/apps/org.vantorel.Vantorel.png")
[ "$(integer "$icon_colours")" -gt 256 ] || fail "the icon shows no textured view ($icon_colours colours)"
desktop="$root/usr/share/applications/org.vantorel.Vantorel.desktop"
# Exec passes no options: the settings file, not the menu, says how it starts.
for line in '[Desktop Entry]' 'Type=Application' 'Name=Vantorel' 'Exec=vantorel' 'Icon=org.vantorel.Vantorel'; do
  grep -qxF "$line" "$desktop" || fail "the desktop entry lacks '$line'"
done
grep -qE '^Categories=(.*;)?Game;' "$desktop" || fail "the desktop entry is not in the Game category"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$desktop" || fail "desktop-file-validate"; fi
metainfo="$root/usr/share/metainfo/org.vantorel.Vantorel.metainfo.xml"
appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
  { sed 's/^/    /' "$work/appstream.log"; fail "appstreamcli validate refuses the metainfo"; }
for page in "$root"/usr/share/man/man*/*.gz; do
  gzip -t "$page" || fail "$page is not gzip"
  # A page that only names another (".so man6/vantorel.6") must name one that is there.
  included=$(zcat "$page" | sed -n '1s/^\.so //p')
  if [ -n "$included" ]; then
    [ -f "$root/usr/share/man/$included.gz" ] || fail "$(basename "$page") names the missing page $included"
    continue
  fi
  warnings=$(zcat "$page" | groff -man -ww -z -Tutf8 2>&1)
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done
for section in CONTROLS OPTIONS FILES ENVIRONMENT; do
  zcat "$root/usr/share/man/man6/vantorel.6.gz" | grep -q "^\.SH $section" || fail "vantorel(6) has no $section"
done
echo "icon: PNG 256x256, $icon_colours colours, same pixels as the view; desktop entry and manual pages ok"

echo "== lintian"
if command -v lintian >/dev/null; then
  lintian_status=0
  timeout 300 lintian --pedantic --display-info "$package" >"$work/lintian.log" 2>&1 || lintian_status=$?
  [ "$lintian_status" != 124 ] || fail "lintian did not finish within 300 s"
  { grep -v '^running with root privileges' "$work/lintian.log" || true; } | sed 's/^/    /'
  if grep -qE '^[EW]: ' "$work/lintian.log"; then fail "lintian reports errors or warnings"; fi
  echo "lintian: no errors, no warnings ($(grep -cE '^[IPX]: ' "$work/lintian.log" || true) notes)"
else
  echo "lintian: not installed, skipped"
fi

echo "== cmake --install into a staged prefix"
DESTDIR="$work/stage" timeout 120 cmake --install "$build" --prefix /opt/vantorel >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "cmake --install failed"; }
staged="$work/stage/opt/vantorel"
for file in bin/vantorel bin/vantorel-textures bin/vantorel-texcheck bin/vantorel-shot bin/vantorel-bench \
  share/vantorel/ground.bmp share/vantorel/levels/maze.level bin/vantorel-levelcheck share/applications/org.vantorel.Vantorel.desktop share/icons/hicolor/256x256/apps/org.vantorel.Vantorel.png share/metainfo/org.vantorel.Vantorel.metainfo.xml \
  share/man/man6/vantorel.6.gz share/man/man1/vantorel-shot.1.gz; do
  [ -f "$staged/$file" ] || fail "cmake --install put no $file under the prefix"
done
echo "staged install under /opt/vantorel: ok"

echo "== the unpacked program's headless timedemo"
# vantorel hands --headless to vantorel-headless beside it, which finds the
# data folder through its own location too.
demo="$(cd "$(dirname "$0")/../.." && pwd)/demos/walk.demo"
summary=$(cd "$work" && timeout 120 "$root/usr/games/vantorel" --timedemo "$demo" --headless 2>"$work/timedemo.err") ||
  fail "the unpacked headless timedemo failed: $(cat "$work/timedemo.err")"
grep -q "^timedemo .*: [0-9]* frames, " <<<"$summary" || fail "no timedemo summary: $summary"
[ ! -s "$work/timedemo.err" ] || fail "the unpacked headless timedemo complained: $(cat "$work/timedemo.err")"
echo "$summary"

echo "== the installed levels, found by their plain names"
levels=$(cd "$work" && timeout 60 "$root/usr/games/vantorel-levelcheck" maze default 2>&1) ||
  fail "the unpacked levelcheck did not walk the installed levels: $levels"
grep -q ': The maze, 41 x 41 cells' <<<"$levels" || fail "no maze among the installed levels: $levels"
grep -q ': The first walk, 40 x 20 cells' <<<"$levels" || fail "no default level among the installed levels: $levels"
echo "$levels" | sed 's/^/    /'

echo "== the unpacked program under a virtual X server"
elsewhere="$work/elsewhere"
mkdir -p "$elsewhere"
x_session_start 640x480 || fail "the virtual X session did not start"

# The window fills the 640 x 480 screen; rows 20 to 235 lie above the horizon,
# below the text row: only walls draw there.
start_game "$elsewhere" walls "$root/usr/games/vantorel"
wall_colours=$(convert "$work/walls.png" -crop 640x216+0+20 +repage -format '%k' info:)
[ "$(integer "$wall_colours")" -gt 64 ] || fail "no walls above the horizon ($wall_colours colours)"
! grep -q "textures not found\|missing in" "$work/game.log" || fail "the unpacked program did not find its textures"
leave_game
echo "unpacked /usr tree, started from another folder: walls drawn ($wall_colours colours above the horizon)"

# The staged tree of cmake --install, moved again: the data folder still
# follows the binary.
mv "$work/stage/opt/vantorel" "$work/moved"
start_game "$elsewhere" moved "$work/moved/bin/vantorel"
moved_colours=$(convert "$work/moved.png" -crop 640x216+0+20 +repage -format '%k' info:)
[ "$(integer "$moved_colours")" -gt 64 ] || fail "the moved install draws no walls ($moved_colours colours)"
leave_game
echo "moved install: walls drawn ($moved_colours colours above the horizon)"

# The binary alone, without a data folder: it says so and still starts.
mkdir -p "$work/lonely/bin"
cp "$root/usr/games/vantorel" "$work/lonely/bin/"
start_game "$elsewhere" lonely "$work/lonely/bin/vantorel"
grep -q "^vantorel: textures not found in the current folder or in '$work/lonely/share/vantorel'" "$work/game.log" ||
  fail "without textures the program does not say where it looked"
lonely_colours=$(convert "$work/lonely.png" -crop 640x216+0+20 +repage -format '%k' info:)
[ "$(integer "$lonely_colours")" -le 64 ] || fail "walls without textures? ($lonely_colours colours above the horizon)"
leave_game
echo "without textures ($lonely_colours colours above the horizon): $(head -n 1 "$work/game.log")"

# The same binary told where the textures are.
start_game "$elsewhere" data "$work/lonely/bin/vantorel" --data "$root/usr/share/vantorel"
data_colours=$(convert "$work/data.png" -crop 640x216+0+20 +repage -format '%k' info:)
[ "$(integer "$data_colours")" -gt 64 ] || fail "--data DIR draws no walls ($data_colours colours)"
[ ! -s "$work/game.log" ] || fail "--data DIR with all four textures printed something"
leave_game
echo "--data DIR: walls drawn ($data_colours colours above the horizon)"

x_session_stop
echo "package test passed"
