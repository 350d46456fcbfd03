// Parsing the command line of vantorel-shot; every value is checked whole,
// nothing is silently truncated.
#include "tools/shot/shot_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace shot {

const char kUsage[] =
    "usage: vantorel-shot [OPTION]...\n"
    "Renders one frame of the 3D view without a window, with the textures of the\n"
    "current folder, and writes it as a 24-bit BMP (or a PNG when FILE ends in .png).\n"
    "\n"
    "  --size WxH          frame size, 1 to 16384 on a side (640x480)\n"
    "  --pos X,Y           camera position in world units (4000,4000)\n"
    "  --heading H         camera heading in radians (0.001)\n"
    "  --eye E             eye height in world units (640)\n"
    "  --mip 0|1|2         MIP-mapping: off, 1, 2 (2)\n"
    "  --bilinear 0|1|2|3  filtering: nearest, bilinear, MMX, MMX-2 (1)\n"
    "  --walls 0|1         draw the walls (1)\n"
    "  --banded 0|1        draw through the band surfaces (1)\n"
    "  --out FILE          the file to write (shot.bmp)\n"
    "  --help              print this help and exit\n";

namespace {

// The whole text is one finite float; end is where the next part begins.
bool parseFloat(const char* text, const char*& end, float& value) {
  errno = 0;
  char* stop = nullptr;
  const float parsed = std::strtof(text, &stop);
  if (stop == text || errno == ERANGE || !std::isfinite(parsed)) return false;
  end = stop;
  value = parsed;
  return true;
}

bool parseInt(const char* text, const char*& end, long low, long high, int& value) {
  if (*text == '\0' || *text == ' ' || *text == '+') return false;
  errno = 0;
  char* stop = nullptr;
  const long parsed = std::strtol(text, &stop, 10);
  if (stop == text || errno == ERANGE || parsed < low || parsed > high) return false;
  end = stop;
  value = static_cast<int>(parsed);
  return true;
}

bool wholeInt(const char* text, long low, long high, int& value) {
  const char* end = nullptr;
  return parseInt(text, end, low, high, value) && *end == '\0';
}

bool wholeFloat(const char* text, float& value) {
  const char* end = nullptr;
  return parseFloat(text, end, value) && *end == '\0';
}

bool takesValue(const std::string& name) {
  for (const char* known : {"--size", "--pos", "--heading", "--eye", "--mip", "--bilinear", "--walls", "--banded",
                            "--out"}) {
    if (name == known) return true;
  }
  return false;
}

}  // namespace

bool parseOptions(int argc, const char* const* argv, Options& options, std::string& problem) {
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "--help" || name == "-h") {
      options.help = true;
      return true;
    }
    if (!takesValue(name)) {
      problem = name.rfind("-", 0) == 0 ? "unknown option '" + name + "'" : "unexpected argument '" + name + "'";
      return false;
    }
    if (i + 1 >= argc) {
      problem = "missing value after '" + name + "'";
      return false;
    }
    const char* value = argv[++i];
    bool ok = true;
    if (name == "--size") {
      const char* end = nullptr;
      // Up to 16384 on a side keeps a frame within what one buffer may hold.
      ok = parseInt(value, end, 1, 16384, options.width) && *end == 'x' &&
           wholeInt(end + 1, 1, 16384, options.height);
    } else if (name == "--pos") {
      const char* end = nullptr;
      ok = parseFloat(value, end, options.posX) && *end == ',' && wholeFloat(end + 1, options.posY);
    } else if (name == "--heading") {
      ok = wholeFloat(value, options.heading);
    } else if (name == "--eye") {
      ok = wholeFloat(value, options.eye);
    } else if (name == "--mip") {
      ok = wholeInt(value, 0, 2, options.mip);
    } else if (name == "--bilinear") {
      ok = wholeInt(value, 0, 3, options.bilinear);
    } else if (name == "--walls") {
      ok = wholeInt(value, 0, 1, options.walls);
    } else if (name == "--banded") {
      ok = wholeInt(value, 0, 1, options.banded);
    } else if (name == "--out") {
      options.out = value;
      ok = !options.out.empty();
    }
    if (!ok) {
      problem = "bad value '" + std::string(value) + "' for '" + name + "'";
      return false;
    }
  }
  return true;
}

}  // namespace shot
