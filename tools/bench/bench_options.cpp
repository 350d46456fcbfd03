// Parsing the command line of vantorel-bench; every value is checked whole
// and against its range, so a mistyped case is refused instead of run.
#include "tools/bench/bench_options.h"

#include <cerrno>
#include <cstdlib>
#include <utility>
#include <vector>

namespace bench {

const char kUsage[] =
    "usage: vantorel-bench [--quick] [--textures DIR] [--size WxH[,WxH...]] [--threads N[,N...]]\n"
    "                      [--case MODE,BANDED,WALLS[,WHOLE]]\n"
    "  --quick      fewer camera positions and pairs (a rough figure in a few seconds)\n"
    "  --textures   the folder with the four texture files (default: the current one, else generated)\n"
    "  --size       the frame sizes, 1..16384 on a side (default: 320x240, 640x480, 1280x960; also\n"
    "               1920x1080, 2560x1440, 3840x2160 and any other)\n"
    "  --threads    the numbers of drawing threads to time every case with, 1..64 (default: the\n"
    "               processors this process may run on, at most 8)\n"
    "  --case       one case only: MODE 0..3 (filter), BANDED 0|1, WALLS 0|1, WHOLE 0|1 (the whole\n"
    "               frame as the loop draws it: clear, view, panel, counter, hint, present)\n"
    "  --help       this text\n";

namespace {

// A decimal integer in [low, high] at text, digits only (no sign or space);
// end is where the next part begins.
bool parseInt(const char* text, const char*& end, long low, long high, int& value) {
  if (*text < '0' || *text > '9') return false;
  errno = 0;
  char* stop = nullptr;
  const long parsed = std::strtol(text, &stop, 10);
  if (errno == ERANGE || parsed < low || parsed > high) return false;
  end = stop;
  value = static_cast<int>(parsed);
  return true;
}

// WxH, or several of them separated by commas.
bool parseSize(const char* text, Options& options) {
  std::vector<std::pair<int, int>> sizes;
  const char* end = text;
  do {
    int width = 0, height = 0;
    if (!parseInt(end == text ? text : end + 1, end, 1, 16384, width) || *end != 'x') return false;
    if (!parseInt(end + 1, end, 1, 16384, height) || (*end != '\0' && *end != ',')) return false;
    sizes.push_back({width, height});
  } while (*end == ',');
  options.sizes = sizes;
  options.width = sizes.front().first;
  options.height = sizes.front().second;
  return true;
}

// N, or several separated by commas, each 1..64.
bool parseThreads(const char* text, Options& options) {
  std::vector<int> counts;
  const char* end = text;
  do {
    int count = 0;
    if (!parseInt(end == text ? text : end + 1, end, 1, 64, count) || (*end != '\0' && *end != ',')) return false;
    counts.push_back(count);
  } while (*end == ',');
  options.threads = counts;
  return true;
}

// MODE,BANDED,WALLS with an optional ,WHOLE.
bool parseCase(const char* text, Options& options) {
  const char* end = nullptr;
  int mode = 0, banded = 0, walls = 0, whole = 0;
  if (!parseInt(text, end, 0, 3, mode) || *end != ',') return false;
  if (!parseInt(end + 1, end, 0, 1, banded) || *end != ',') return false;
  if (!parseInt(end + 1, end, 0, 1, walls)) return false;
  if (*end == ',' && !parseInt(end + 1, end, 0, 1, whole)) return false;
  if (*end != '\0') return false;
  options.mode = mode;
  options.banded = banded;
  options.walls = walls;
  options.whole = whole;
  return true;
}

}  // namespace

bool parseOptions(int argc, const char* const* argv, Options& options, std::string& problem) {
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "--help" || name == "-h") {
      options.help = true;
      continue;
    }
    if (name == "--quick") {
      options.quick = true;
      continue;
    }
    if (name != "--textures" && name != "--size" && name != "--case" && name != "--threads") {
      problem = name.rfind("-", 0) == 0 ? "unknown option " + name : "unexpected argument " + name;
      return false;
    }
    if (i + 1 >= argc) {
      problem = "missing value after " + name;
      return false;
    }
    const char* value = argv[++i];
    bool ok = true;
    if (name == "--textures") {
      options.textures = value;
      ok = !options.textures.empty();
    } else if (name == "--size") {
      ok = parseSize(value, options);
    } else if (name == "--threads") {
      ok = parseThreads(value, options);
    } else {
      ok = parseCase(value, options);
    }
    if (!ok) {
      problem = "bad value '" + std::string(value) + "' for " + name;
      return false;
    }
  }
  return true;
}

}  // namespace bench
