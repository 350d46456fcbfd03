// The option table of vantorel-bench; every value is checked whole and against
// its range, so a mistyped case is refused instead of run.
#include "tools/bench/bench_options.h"

#include <cstring>

#include "lib/cli/value_setters.h"
#include "render/frame_pool.h"

namespace bench {
namespace {

// The comma-separated parts of a value, each read by `read`; false (nothing
// kept) when any part is empty or bad.
template <class Read>
bool readList(const char* value, Read read) {
  const char* part = value;
  for (;;) {
    const char* comma = std::strchr(part, ',');
    const std::string text = comma != nullptr ? std::string(part, comma) : std::string(part);
    if (text.empty() || !read(text.c_str())) return false;
    if (comma == nullptr) return true;
    part = comma + 1;
  }
}

// "WxH[,WxH...]": the sizes, the first of them also in width and height.
cli::Setter sizeList(Options& o) {
  return [&o](const char* value, std::string& reason) {
    std::vector<std::pair<int, int>> sizes;
    const bool good = readList(value, [&](const char* text) {
      int width = 0, height = 0;
      if (!cli::readSize(text, 1, 16384, width, height)) return false;
      sizes.push_back({width, height});
      return true;
    });
    if (!good) {
      // Said of each size of the list.
      reason = "not WIDTHxHEIGHT with each side from 1 to 16384";
      return false;
    }
    o.sizes = sizes;
    o.width = sizes.front().first;
    o.height = sizes.front().second;
    return true;
  };
}

// "N[,N...]": thread counts the pool can draw with.
cli::Setter threadList(std::vector<int>& target) {
  return [&target](const char* value, std::string& reason) {
    std::vector<int> counts;
    const bool good = readList(value, [&](const char* text) {
      const char* end = nullptr;
      int count = 0;
      if (!cli::readInteger(text, end, 1, render::FramePool::kMaxThreads, count) || *end != '\0') return false;
      counts.push_back(count);
      return true;
    });
    if (!good) {
      reason = "not whole numbers from 1 to 64 separated by commas";
      return false;
    }
    target = counts;
    return true;
  };
}

}  // namespace

cli::CommandLine commandLine(Options& o) {
  return {"vantorel-bench",
          "Frame times of the renderer against a plain store loop timed beside them.\n",
          {
              {"--quick", nullptr, "fewer camera positions and pairs (a rough figure in a few seconds)",
               cli::flag(o.quick)},
              {"--textures", "DIR", "the folder with the four texture files\n(default: the current one, else generated)",
               cli::path(o.textures)},
              {"--size", "WxH[,WxH...]",
               "the frame sizes, 1..16384 on a side (default: 320x240, 640x480, 1280x960;\n"
               "for example also 1920x1080, 2560x1440, 3840x2160)",
               sizeList(o)},
              {"--threads", "N[,N...]",
               "time every case with each of these numbers of drawing threads, 1..64\n"
               "(default: the processors this process may run on, at most 8)",
               threadList(o.threads)},
              {"--level", "FILE",
               "time every case on the level in FILE too, beside the built-in level (a plain name is also\n"
               "looked for among the installed levels)",
               cli::path(o.level)},
              {"--case", "MODE,BANDED,WALLS[,WHOLE]",
               "one case only: MODE 0..3 (filter), BANDED 0|1, WALLS 0|1, WHOLE 0|1\n"
               "(the whole frame as the loop draws it: view, panel, counter, hint, present)",
               cli::integerList({{&o.mode, 0, 3}, {&o.banded, 0, 1}, {&o.walls, 0, 1}, {&o.whole, 0, 1, 0}}, 3)},
          },
          {}};
}

}  // namespace bench
