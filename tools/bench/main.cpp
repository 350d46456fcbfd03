// vantorel-bench: the 3D part of a frame (ray casting and raster pass, as
// Game::renderView draws it) over a fixed camera path, a full turn at four
// places of the level with the eye at 640, at 320x240, 640x480 and 1280x960:
// every bilinear mode direct and banded with mipMode 2, and the floor alone.
// Beside it, for the same frame size, a memset of the frame and a scalar
// loop storing one 32-bit value per pixel.
//
//   vantorel-bench [--quick] [--textures DIR] [--size WxH] [--case MODE,BANDED,WALLS]
//
// --size and --case restrict the run to one frame size or one case (for
// profiling).
//
// Textures come from DIR, else from the current directory when it holds the
// four files, else they are generated into a temporary directory. Prints a
// table, then one line per case:
//   case size=WxH mode=B banded=0|1 walls=0|1 ns_per_frame=N ns_per_px=N x_store=N allocs=N
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <system_error>
#include <vector>

#include "lib/display/screen.h"
#include "lib/display/surface.h"
#include "tools/bench/alloc_counter.h"
#include "tools/bench/reference_loops.h"
#include "tools/bench/texture_files.h"
#include "world/game.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Place {
  float x, y;
};
// Open cells spread over the level, each at a cell centre.
constexpr Place kPlaces[] = {{4000.0f, 4000.0f}, {8704.0f, 9728.0f}, {25088.0f, 9728.0f}, {30208.0f, 15872.0f}};

struct Case {
  int mode;
  int banded;
  int walls;
};

struct Result {
  int width, height;
  Case c;
  double nsPerFrame;
  double nsPerPixel;
  double xStore;
  double allocsPerFrame;
};

double median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

double nanosecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

// Median time of one yardstick loop over the locked back surface.
template <class Loop>
double timeLoop(KRVSurface& back, int repeats, Loop loop) {
  std::vector<double> times;
  if (!back.lock()) return 0.0;
  for (int i = 0; i < repeats; ++i) {
    const Clock::time_point start = Clock::now();
    loop(back.pixels, back.pitch, static_cast<uint32_t>(i));
    times.push_back(nanosecondsSince(start));
  }
  back.unlock();
  return median(times);
}

}  // namespace

int main(int argc, char** argv) {
  bool quick = false;
  std::string textureDir;
  int onlyWidth = 0, onlyHeight = 0;
  int onlyMode = -1, onlyBanded = -1, onlyWalls = -1;
  for (int i = 1; i < argc; ++i) {
    char extra = 0;
    if (std::strcmp(argv[i], "--quick") == 0) {
      quick = true;
    } else if (std::strcmp(argv[i], "--textures") == 0 && i + 1 < argc) {
      textureDir = argv[++i];
    } else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc &&
               std::sscanf(argv[i + 1], "%dx%d%c", &onlyWidth, &onlyHeight, &extra) == 2 && onlyWidth > 0 &&
               onlyHeight > 0) {
      ++i;
    } else if (std::strcmp(argv[i], "--case") == 0 && i + 1 < argc &&
               std::sscanf(argv[i + 1], "%d,%d,%d%c", &onlyMode, &onlyBanded, &onlyWalls, &extra) == 3) {
      ++i;
    } else {
      std::fprintf(stderr, "usage: %s [--quick] [--textures DIR] [--size WxH] [--case MODE,BANDED,WALLS]\n",
                   argv[0]);
      return 2;
    }
  }

  std::string problem;
  const std::filesystem::path directory = bench::textureDirectory(textureDir, problem);
  if (directory.empty()) {
    std::fprintf(stderr, "vantorel-bench: %s\n", problem.c_str());
    return 1;
  }
  std::error_code error;
  std::filesystem::current_path(directory, error);
  if (error) {
    std::fprintf(stderr, "vantorel-bench: cannot enter %s: %s\n", directory.c_str(), error.message().c_str());
    return 1;
  }

  const int headings = quick ? 8 : 32;  // per place, a full turn
  const int repeats = quick ? 1 : 3;    // timed passes over the path
  const int loopRepeats = quick ? 60 : 200;
  std::vector<std::pair<int, int>> sizes = {{320, 240}, {640, 480}, {1280, 960}};
  if (onlyWidth > 0) sizes = {{onlyWidth, onlyHeight}};
  std::vector<Case> cases;
  for (int mode = 0; mode < 4; ++mode)
    for (int banded = 0; banded < 2; ++banded) cases.push_back({mode, banded, 1});
  cases.push_back({1, 0, 0});
  if (onlyMode >= 0) cases = {{onlyMode, onlyBanded, onlyWalls}};

  std::vector<Result> results;
  std::printf("%-9s %-4s %-6s %-5s %12s %9s %8s %7s\n", "size", "mode", "banded", "walls", "ns/frame", "ns/px",
              "x_store", "allocs");
  for (const auto& [sizeW, sizeH] : sizes) {
    const int size[2] = {sizeW, sizeH};
    KRVScreen display;
    if (!display.create(nullptr) || !display.setMode(nullptr, 0, size[0], size[1], 32)) {
      std::fprintf(stderr, "vantorel-bench: cannot set up a %dx%d headless display\n", size[0], size[1]);
      return 1;
    }
    {
      Game game(&display);
      if (!game.map.textures['1']->usableAsWall() || game.floor == nullptr || game.floor->texture.levelCount == 0) {
        std::fprintf(stderr, "vantorel-bench: the textures in %s did not load\n", directory.c_str());
        return 1;
      }
      KRVSurface& back = *display.back;
      const double pixels = static_cast<double>(size[0]) * size[1];
      const double memsetNs = timeLoop(back, loopRepeats, [&](uint8_t* p, int pitch, uint32_t) {
        bench::clearFrame(p, pitch, size[1]);
      });
      timeLoop(back, 5, [&](uint8_t* p, int pitch, uint32_t seed) { bench::storeFrame(p, pitch, size[0], size[1], seed); });
      const double storeNs = timeLoop(back, loopRepeats, [&](uint8_t* p, int pitch, uint32_t seed) {
        bench::storeFrame(p, pitch, size[0], size[1], seed);
      });
      std::printf("%4dx%-4d memset %10.0f ns/frame %6.3f ns/px; store loop %10.0f ns/frame %6.3f ns/px\n", size[0],
                  size[1], memsetNs, memsetNs / pixels, storeNs, storeNs / pixels);

      for (const Case& c : cases) {
        game.bilinearMode = c.mode;
        game.extraBuffering = c.banded != 0;
        game.wallsEnabled = c.walls;
        game.mipMode = 2;
        game.eyeHeight = 640.0f;
        std::vector<double> times;
        uint64_t allocations = 0;
        int frames = 0;
        for (int pass = 0; pass <= repeats; ++pass) {  // pass 0 warms up
          for (const Place& place : kPlaces) {
            for (int h = 0; h < headings; ++h) {
              game.posX = place.x;
              game.posY = place.y;
              game.heading = 6.2831855f * static_cast<float>(h) / static_cast<float>(headings) + 0.001f;
              back.clear(0);
              const uint64_t allocationsBefore = bench::allocationCount();
              const Clock::time_point start = Clock::now();
              game.renderView();
              const double ns = nanosecondsSince(start);
              if (pass == 0) continue;
              allocations += bench::allocationCount() - allocationsBefore;
              times.push_back(ns);
              ++frames;
            }
          }
        }
        Result r{size[0], size[1], c, median(times), 0, 0, static_cast<double>(allocations) / frames};
        r.nsPerPixel = r.nsPerFrame / pixels;
        r.xStore = r.nsPerFrame / storeNs;
        results.push_back(r);
        std::printf("%4dx%-4d %-4d %-6d %-5d %12.0f %9.3f %8.2f %7.2f\n", size[0], size[1], c.mode, c.banded, c.walls,
                    r.nsPerFrame, r.nsPerPixel, r.xStore, r.allocsPerFrame);
        std::fflush(stdout);
      }
    }
    display.destroy();
  }

  for (const Result& r : results) {
    std::printf("case size=%dx%d mode=%d banded=%d walls=%d ns_per_frame=%.0f ns_per_px=%.3f x_store=%.2f allocs=%g\n",
                r.width, r.height, r.c.mode, r.c.banded, r.c.walls, r.nsPerFrame, r.nsPerPixel, r.xStore,
                r.allocsPerFrame);
  }
  return 0;
}
