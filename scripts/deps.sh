# Sourced by run.sh and test.sh: makes sure the Debian packages the project
# needs are installed. As root it installs what is missing with apt-get;
# otherwise it prints the exact apt-get line and stops.

VANTOREL_RUN_PACKAGES="cmake ninja-build g++ pkg-config libsdl2-dev libpng-dev libx11-dev libxext-dev libsdl2-ttf-dev fonts-wine fontconfig libfontconfig-dev fonts-dejavu-core"
# The web page: Emscripten builds it, python3 serves it.
VANTOREL_WEB_PACKAGES="emscripten python3"
VANTOREL_TEST_PACKAGES="$VANTOREL_RUN_PACKAGES $VANTOREL_WEB_PACKAGES chromium nodejs pngcheck libgtest-dev libbenchmark-dev clang-14 libclang-rt-14-dev xvfb matchbox-window-manager openbox xdotool imagemagick x11-utils dpkg-dev file lintian appstream"

vantorel_ensure_packages() {
  local missing=""
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing="$missing $package"
    fi
  done
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing:$missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq && apt-get install -y -qq $missing
  else
    echo "These Debian packages are missing. Install them with:"
    echo "  sudo apt-get install -y$missing"
    exit 1
  fi
}
