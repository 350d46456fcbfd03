// Parsing the command line of vantorel-shot; every value is checked whole,
// nothing is silently truncated.
#include "tools/shot/shot_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace shot {

const char kUsage[] =
    "usage: vantorel-shot [--size WxH] [--pos X,Y] [--heading H] [--eye E] [--mip 0|1|2]\n"
    "                     [--bilinear 0|1|2|3] [--walls 0|1] [--banded 0|1] [--out FILE]\n"
    "defaults: --size 640x480 --pos 4000,4000 --heading 0.001 --eye 640 --mip 2 --bilinear 1\n"
    "          --walls 1 --banded 1 --out shot.bmp\n";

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

}  // namespace

bool parseOptions(int argc, const char* const* argv, Options& options, std::string& problem) {
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "--help" || name == "-h") {
      problem = "help requested";
      return false;
    }
    if (i + 1 >= argc) {
      problem = name.rfind("--", 0) == 0 ? "missing value after " + name : "unexpected argument " + name;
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
    } else {
      problem = "unknown option " + name;
      return false;
    }
    if (!ok) {
      problem = "bad value '" + std::string(value) + "' for " + name;
      return false;
    }
  }
  return true;
}

}  // namespace shot
