// vantorel-bench: frame times of the renderer over a fixed camera path (a
// full turn at four places of the level, the eye at 640), at 320x240,
// 640x480 and 1280x960, against a scalar loop storing one 32-bit value per
// pixel. Cases: every filter mode direct and banded with mipMode 2, the floor
// alone, and the whole frame as the main loop draws it (clear, 3D view, help
// panel shown, counter and hint, present by copy) on the headless display.
//
//   vantorel-bench [--quick] [--textures DIR] [--size WxH] [--case MODE,BANDED,WALLS[,WHOLE]]
//
// The yardstick is timed interleaved with the frames: at every camera
// position several pairs of one store loop and one frame, keeping the fastest
// of each (case_figures.h). Textures come from DIR, else from the current
// directory when it holds the four files, else they are generated into a
// temporary directory. Prints a table, then one line per case:
//   case size=WxH mode=B banded=0|1 walls=0|1 ns_per_frame=N ns_per_px=N x_store=N allocs=N
//        whole=0|1 store_ns=N store_spread=N steady=0|1
// and one line per mode and size with the banded pass against the direct one
// and the whole frame against its 3D view.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "app/help_panel.h"
#include "lib/display/screen.h"
#include "lib/display/surface.h"
#include "tools/bench/alloc_counter.h"
#include "tools/bench/bench_options.h"
#include "tools/bench/case_figures.h"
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
  int whole;
};

struct Result {
  int width, height;
  Case c;
  bench::CaseFigures figures;
  double allocsPerFrame;
};

double nanosecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

// One store loop over the locked back surface.
double timeStoreLoop(KRVSurface& back, uint32_t seed) {
  if (!back.lock()) return 0.0;
  const Clock::time_point start = Clock::now();
  bench::storeFrame(back.pixels, back.pitch, back.width, back.height, seed);
  const double ns = nanosecondsSince(start);
  back.unlock();
  return ns;
}

// What one case draws: the 3D view onto a cleared back surface (the clear not
// timed), or the whole frame of the main loop (the clear is part of it).
void drawCase(Game& game, KRVScreen& display, const Case& c) {
  if (c.whole == 0) {
    game.renderView();
    return;
  }
  display.back->clear(0);
  game.renderFrame();
  display.present(true);
}

struct Path {
  int headings;  // per place, a full turn
  int passes;    // timed passes over the path: pairs per position
};

// Applies a case's settings to the game.
void configure(Game& game, const Case& c) {
  game.bilinearMode = c.mode;
  game.extraBuffering = c.banded != 0;
  game.wallsEnabled = c.walls;
  game.mipMode = 2;
  game.eyeHeight = 640.0f;
  game.helpVisible = c.whole;
}

// Times every case at the display's size. Pass 0 warms up (caches, the row
// table, the panel and the glyphs); each later pass visits every position
// and, at each, times one pair of yardstick and frame per case. So the pairs
// of one case and position lie seconds apart, and a slow spell of the
// machine, which lasts for a second or more, cannot hold all of them, while
// the cases at one position are timed within milliseconds of each other.
std::vector<Result> runCases(Game& game, KRVScreen& display, const std::vector<Case>& cases, const Path& path) {
  const int count = static_cast<int>(std::size(kPlaces)) * path.headings;
  std::vector<bench::CaseSamples> samples(cases.size());
  for (bench::CaseSamples& s : samples) s.positions = count;
  std::vector<uint64_t> allocations(cases.size(), 0);
  KRVSurface& back = *display.back;
  // The text output caches each glyph the first time it is drawn; the
  // counter's figures then change from frame to frame, so all of them are
  // drawn once beforehand, as a walk of a few seconds would have.
  back.drawText(20, 0, help::kGrey, nullptr, "%s", "0123456789. FPS");
  uint32_t seed = 0;
  int frames = 0;
  for (int pass = 0; pass <= path.passes; ++pass) {
    for (int i = 0; i < count; ++i) {
      const Place& place = kPlaces[i / path.headings];
      for (size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        configure(game, c);
        game.posX = place.x;
        game.posY = place.y;
        game.heading =
            6.2831855f * static_cast<float>(i % path.headings) / static_cast<float>(path.headings) + 0.001f;
        // The surface cleared first, so that every yardstick starts from the
        // same state of the caches, whatever the frame before it left.
        back.clear(0);
        const double storeNs = timeStoreLoop(back, ++seed);
        if (c.whole == 0) back.clear(0);
        const uint64_t allocationsBefore = bench::allocationCount();
        const Clock::time_point start = Clock::now();
        drawCase(game, display, c);
        const double frameNs = nanosecondsSince(start);
        const uint64_t allocated = bench::allocationCount() - allocationsBefore;
        game.helpDirty = false;
        if (pass == 0) continue;
        samples[k].add(storeNs, frameNs);
        allocations[k] += allocated;
      }
    }
    if (pass > 0) frames += count;
  }
  std::vector<Result> results;
  for (size_t k = 0; k < cases.size(); ++k)
    results.push_back({display.width, display.height, cases[k], bench::caseFigures(samples[k]),
                       frames > 0 ? static_cast<double>(allocations[k]) / frames : 0.0});
  return results;
}

// The case of the same size and settings drawn another way, or null.
const Result* find(const std::vector<Result>& results, const Result& r, int banded, int whole) {
  for (const Result& other : results)
    if (other.width == r.width && other.height == r.height && other.c.mode == r.c.mode &&
        other.c.walls == r.c.walls && other.c.banded == banded && other.c.whole == whole)
      return &other;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  bench::Options options;
  std::string problem;
  const cli::CommandLine line = bench::commandLine(options);
  const cli::Outcome outcome = cli::parse(line, argc, argv, problem);
  if (outcome != cli::Outcome::run) return cli::answer(line, outcome, problem);

  const std::filesystem::path directory = bench::textureDirectory(options.textures, problem);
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

  const Path path = options.quick ? Path{8, 2} : Path{32, 8};
  std::vector<std::pair<int, int>> sizes = {{320, 240}, {640, 480}, {1280, 960}};
  if (options.width > 0) sizes = {{options.width, options.height}};
  std::vector<Case> cases;
  for (int mode = 0; mode < 4; ++mode)
    for (int banded = 0; banded < 2; ++banded) cases.push_back({mode, banded, 1, 0});
  cases.push_back({1, 0, 0, 0});
  cases.push_back({2, 0, 1, 1});
  if (options.mode >= 0) cases = {{options.mode, options.banded, options.walls, options.whole}};

  std::vector<Result> results;
  std::printf("%-9s %-4s %-6s %-5s %-5s %12s %9s %8s %8s %7s\n", "size", "mode", "banded", "walls", "whole",
              "ns/frame", "ns/px", "x_store", "spread", "allocs");
  for (const auto& [width, height] : sizes) {
    KRVScreen display;
    if (!display.create(nullptr) || !display.setMode(nullptr, 0, width, height, 32)) {
      std::fprintf(stderr, "vantorel-bench: cannot set up a %dx%d headless display\n", width, height);
      return 1;
    }
    {
      Game game(&display);
      if (!game.map.textureFor('1')->usableAsWall() || game.floor == nullptr || game.floor->texture.levelCount == 0) {
        std::fprintf(stderr, "vantorel-bench: the textures in %s did not load\n", directory.c_str());
        return 1;
      }
      const double pixels = static_cast<double>(width) * height;
      for (const Result& r : runCases(game, display, cases, path)) {
        const Case& c = r.c;
        results.push_back(r);
        std::printf("%4dx%-4d %-4d %-6d %-5d %-5d %12.0f %9.3f %8.2f %7.1f%% %7.2f%s\n", width, height, c.mode,
                    c.banded, c.walls, c.whole, r.figures.frameNs, r.figures.frameNs / pixels, r.figures.xStore,
                    100.0 * r.figures.storeSpread, r.allocsPerFrame, r.figures.unsteady ? "  UNSTEADY" : "");
        std::fflush(stdout);
      }
    }
    display.destroy();
  }

  for (const Result& r : results) {
    const bench::CaseFigures& f = r.figures;
    std::printf("case size=%dx%d mode=%d banded=%d walls=%d ns_per_frame=%.0f ns_per_px=%.3f x_store=%.2f allocs=%g "
                "whole=%d store_ns=%.0f store_spread=%.3f steady=%d\n",
                r.width, r.height, r.c.mode, r.c.banded, r.c.walls, f.frameNs,
                f.frameNs / (static_cast<double>(r.width) * r.height), f.xStore, r.allocsPerFrame, r.c.whole,
                f.storeNs, f.storeSpread, f.unsteady ? 0 : 1);
  }
  for (const Result& r : results) {
    if (r.c.whole != 0) continue;
    const Result* direct = r.c.banded == 1 ? find(results, r, 0, 0) : nullptr;
    if (direct != nullptr)
      std::printf("banded size=%dx%d mode=%d x_direct=%.3f\n", r.width, r.height, r.c.mode,
                  r.figures.xStore / direct->figures.xStore);
    const Result* whole = find(results, r, r.c.banded, 1);
    if (whole != nullptr)
      std::printf("whole size=%dx%d mode=%d banded=%d x_view=%.3f\n", r.width, r.height, r.c.mode, r.c.banded,
                  whole->figures.xStore / r.figures.xStore);
  }
  return 0;
}
