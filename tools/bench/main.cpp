// vantorel-bench: frame times of the renderer over a fixed camera path (a
// full turn at four places of the level, the eye at 640), at 320x240,
// 640x480 and 1280x960 (or the sizes asked for), against a scalar loop
// storing one 32-bit value per pixel. Cases: every filter mode direct and
// banded with mipMode 2, the floor alone, and the whole frame as the main
// loop draws it (3D view, help panel shown, counter and hint, present by
// copy) on the headless display. Every case runs at each number of drawing
// threads asked for, the counts taking turns at every camera position.
//
//   vantorel-bench [--quick] [--textures DIR] [--size WxH[,WxH...]] [--threads N[,N...]]
//                  [--case MODE,BANDED,WALLS[,WHOLE]] [--level FILE]
//
// With --level every case is also timed on that level (the camera path: a
// full turn at its start and at three open cells spread over it), taking
// turns with the same case on the built-in level at every position, and a
// line per case gives the level's frame time against the built-in one's:
//   level size=WxH threads=N mode=B banded=0|1 walls=0|1 whole=0|1 x_builtin=R
//
// The yardsticks are timed interleaved with the frames: at every camera
// position several triples of the store loop on one thread, the store loop
// shared out among the drawing threads, and one frame, keeping the fastest
// of each (case_figures.h). Textures come from DIR, else from the current
// directory when it holds the four files, else they are generated into a
// temporary directory. Prints a table, then one line per case:
//   case size=WxH mode=B banded=0|1 walls=0|1 ns_per_frame=N ns_per_px=N x_store=N allocs=N
//        whole=0|1 store_ns=N store_spread=N steady=0|1 threads=N path=P x_store1=N speedup=N
// (x_store against the store loop of as many threads, x_store1 against the
// one-thread loop, speedup the one-thread case's x_store1 over this one's),
// one line per mode and size with the banded pass against the direct one and
// the whole frame against its 3D view, one line per size and thread count
// above 1 with the machine's own speed-up (a fixed vector loop in registers on
// as many pinned threads of its own, outside the frame pool, and the store
// loop shared out among the drawing threads, against one thread), and one
// with the pool's own
// cost: an empty run with the workers spinning and one after they went to
// sleep, against the store loop of as many threads.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "app/help_panel.h"
#include "app/pool_slices.h"
#include "lib/platform/headless/headless_display.h"
#include "app/walk_level.h"
#include "lib/display/screen.h"
#include "lib/display/surface.h"
#include "tools/bench/alloc_counter.h"
#include "tools/bench/bench_options.h"
#include "tools/bench/case_figures.h"
#include "tools/bench/machine_ceiling.h"
#include "tools/bench/reference_loops.h"
#include "render/frame_pool.h"
#include "render/vector_path.h"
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
  int level = 0;  // 1: on the level of --level
};

// The games the cases draw: the built-in level's and the --level one's (or
// none), each with its own camera places.
struct Walks {
  Game* games[2] = {nullptr, nullptr};
  std::vector<Place> places[2];
};

// Four places of a level: its start, then the open cells whose centres
// stand free nearest to three points spread over it.
std::vector<Place> levelPlaces(const Game& game) {
  std::vector<Place> places = {{game.currentLevel.startX, game.currentLevel.startY}};
  const Map& map = game.map;
  const int targets[3][2] = {{map.width * 3 / 4, map.height / 4}, {map.width / 4, map.height * 3 / 4},
                             {map.width * 3 / 4, map.height * 3 / 4}};
  for (const auto& target : targets) {
    Place found = places.front();
    for (int ring = 0; ring < std::max(map.width, map.height); ++ring) {
      bool done = false;
      for (int dy = -ring; dy <= ring && !done; ++dy) {
        for (int dx = -ring; dx <= ring && !done; ++dx) {
          const float x = (static_cast<float>(target[0] + dx) + 0.5f) * map.cellSize;
          const float y = (static_cast<float>(target[1] + dy) + 0.5f) * map.cellSize;
          if (map.isFree(x, y)) {
            found = {x, y};
            done = true;
          }
        }
      }
      if (done) break;
    }
    places.push_back(found);
  }
  return places;
}

struct Result {
  int width, height;
  int threads;
  Case c;
  bench::CaseFigures figures;         // against the store loop of as many threads
  bench::CaseFigures oneThreadFigures;  // against the store loop of one thread
  double allocsPerFrame;
};

// What the machine itself gains from a number of threads at one size: a
// vector loop on pinned threads of its own (MachineCeiling), and the
// fastest store loop on one thread over the fastest of it shared out among
// the drawing threads, timed beside the cases.
struct Ceiling {
  int width, height;
  int threads;
  double vectorSpeedup;
  double storeSpeedup;
};

double nanosecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

// A run that leaves the workers awake, spinning for the run that follows:
// the caller waits in it long enough for sleeping workers to wake along
// their tree, and the run says that another follows. A yardstick or frame
// timed after it then times the work shared out, not the wake-up of workers
// that went to sleep in the gap before it (the pool's own cost of waking
// is the pool line's).
void wakeWorkers(render::FramePool& pool) {
  pool.run(
      [](void*, int participant) {
        if (participant != 0) return;
        const Clock::time_point start = Clock::now();
        while (nanosecondsSince(start) < 100000.0) std::this_thread::yield();
      },
      nullptr, true);
}

// One store loop over the locked back surface, on this thread alone or with
// its rows shared out among the drawing threads as the raster passes share
// theirs (the same values in every pixel either way).
double timeStoreLoop(KRVSurface& back, uint32_t seed, bool pooled) {
  if (!back.lock()) return 0.0;
  render::FramePool& pool = render::framePool();
  render::WorkChunks chunks;
  chunks.reset(back.height, pool.chunkSize(back.height, 2));
  auto store = [&](int) {
    int begin = 0, end = 0;
    while (chunks.take(begin, end))
      bench::storeFrame(back.pixels + static_cast<std::ptrdiff_t>(begin) * back.pitch, back.pitch, back.width,
                        end - begin, seed + static_cast<uint32_t>(begin));
  };
  if (pooled) wakeWorkers(pool);
  const Clock::time_point start = Clock::now();
  if (pooled) {
    pool.run(store, false);
  } else {
    bench::storeFrame(back.pixels, back.pitch, back.width, back.height, seed);
  }
  const double ns = nanosecondsSince(start);
  back.unlock();
  return ns;
}

// What one case draws: the 3D view onto a cleared back surface (the clear not
// timed), or the whole frame of the main loop (which needs no clear: the
// view covers the back surface).
void drawCase(Game& game, KRVScreen& display, const Case& c) {
  if (c.whole == 0) {
    game.renderView();
    return;
  }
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

// Times every case at the display's size and every number of threads. Pass
// 0 warms up (caches, the row table, the panel and the glyphs); each later
// pass visits every position and, at each, every number of threads in turn
// and, at each of those, times one pair of yardstick and frame per case. So
// the pairs of one case and position lie seconds apart, and a slow spell of
// the machine, which lasts for a second or more, cannot hold all of them,
// while the cases and thread counts at one position are timed within
// milliseconds of each other: a slow spell falls on all counts alike, not on
// one, and the speed-ups compare like with like.
std::vector<Result> runCases(const Walks& walks, KRVScreen& display, const std::vector<Case>& cases,
                             const std::vector<int>& threadCounts, const Path& path, std::vector<Ceiling>& ceilings) {
  const int count = static_cast<int>(std::size(kPlaces)) * path.headings;
  // Per thread count and case: the pairs with the pooled yardstick and with
  // the one-thread one.
  const size_t runs = threadCounts.size() * cases.size();
  std::vector<bench::CaseSamples> samples(runs), oneThreadSamples(runs);
  for (bench::CaseSamples& s : samples) s.positions = count;
  for (bench::CaseSamples& s : oneThreadSamples) s.positions = count;
  std::vector<uint64_t> allocations(runs, 0);
  const double infinity = std::numeric_limits<double>::infinity();
  // The machine's own ceiling for each count, timed at every position
  // beside the cases.
  const bool avx2 = render::vectorPath() == render::VectorPath::kAvx2;
  std::vector<bench::MachineCeiling> machine;
  for (int threads : threadCounts) machine.emplace_back(threads, avx2);
  KRVSurface& back = *display.back;
  // The text output caches each glyph the first time it is drawn; the
  // counter's figures then change from frame to frame, so all of them are
  // drawn once beforehand, as a walk of a few seconds would have.
  back.drawText(20, 0, help::kGrey, nullptr, "%s", "0123456789. FPS");
  uint32_t seed = 0;
  int frames = 0;
  for (int pass = 0; pass <= path.passes; ++pass) {
    for (int i = 0; i < count; ++i) {
      for (size_t t = 0; t < threadCounts.size(); ++t) {
        // A new count restarts the workers; a frame drawn untimed starts
        // them and lets them touch what they draw with before anything is
        // timed. With one count nothing restarts.
        if (render::drawingThreads() != threadCounts[t]) {
          render::setDrawingThreads(threadCounts[t]);
          Game& first = *walks.games[cases[0].level];
          configure(first, cases[0]);
          drawCase(first, display, cases[0]);
          first.helpDirty = false;
        }
        const bool pooled = threadCounts[t] > 1;
        if (pooled && pass > 0) machine[t].time();
        for (size_t k = 0; k < cases.size(); ++k) {
          const size_t run = t * cases.size() + k;
          const Case& c = cases[k];
          Game& game = *walks.games[c.level];
          const Place& place = walks.places[c.level][static_cast<size_t>(i / path.headings)];
          configure(game, c);
          game.posX = place.x;
          game.posY = place.y;
          game.heading =
              6.2831855f * static_cast<float>(i % path.headings) / static_cast<float>(path.headings) + 0.001f;
          // The whole frame follows a frame of its own, as in the walk: one
          // is drawn untimed first, so that the visible surface and the
          // panel are in the caches as the walk keeps them, not pushed out
          // by the other cases at this position.
          if (c.whole != 0) drawCase(game, display, c);
          // The surface cleared first, so that every yardstick starts from
          // the same state of the caches, whatever the frame before it left.
          back.clear(0);
          const double oneThreadStoreNs = timeStoreLoop(back, ++seed, false);
          double storeNs = oneThreadStoreNs;
          if (pooled) {
            back.clear(0);
            storeNs = timeStoreLoop(back, ++seed, true);
          }
          if (c.whole == 0) back.clear(0);
          if (pooled) wakeWorkers(render::framePool());
          const uint64_t allocationsBefore = bench::allocationCount();
          const Clock::time_point start = Clock::now();
          drawCase(game, display, c);
          const double frameNs = nanosecondsSince(start);
          const uint64_t allocated = bench::allocationCount() - allocationsBefore;
          game.helpDirty = false;
          if (pass == 0) continue;
          samples[run].add(storeNs, frameNs);
          oneThreadSamples[run].add(oneThreadStoreNs, frameNs);
          allocations[run] += allocated;
        }
      }
    }
    if (pass > 0) frames += count;
  }
  std::vector<Result> results;
  for (size_t t = 0; t < threadCounts.size(); ++t) {
    double storeOne = infinity, storePooled = infinity;
    for (size_t k = 0; k < cases.size(); ++k) {
      const size_t run = t * cases.size() + k;
      results.push_back({display.width, display.height, threadCounts[t], cases[k], bench::caseFigures(samples[run]),
                         bench::caseFigures(oneThreadSamples[run]),
                         frames > 0 ? static_cast<double>(allocations[run]) / frames : 0.0});
      storeOne = std::min(storeOne, results.back().oneThreadFigures.storeNs);
      storePooled = std::min(storePooled, results.back().figures.storeNs);
    }
    if (threadCounts[t] > 1 && frames > 0)
      ceilings.push_back(
          {display.width, display.height, threadCounts[t], machine[t].speedup(), storeOne / storePooled});
  }
  return results;
}

// The pool's own cost at the display's size: an empty run while the workers
// spin (runs back to back) and one after they went to sleep, each as the
// median over many runs against the fastest pooled store loop.
struct PoolCost {
  double spinningXStore = 0;
  double wakingXStore = 0;
};

PoolCost poolCost(KRVScreen& display) {
  render::FramePool& pool = render::framePool();
  auto nothing = [](void*, int) {};
  std::vector<double> store, spinning, waking;
  for (int i = 0; i < 64; ++i) {
    display.back->clear(0);
    store.push_back(timeStoreLoop(*display.back, static_cast<uint32_t>(i), true));
  }
  pool.run(nothing, nullptr, false);
  for (int i = 0; i < 256; ++i) {
    const Clock::time_point start = Clock::now();
    pool.run(nothing, nullptr, true);
    spinning.push_back(nanosecondsSince(start));
  }
  for (int i = 0; i < 24; ++i) {
    pool.run(nothing, nullptr, false);
    // Longer than any spin: the workers sleep.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const Clock::time_point start = Clock::now();
    pool.run(nothing, nullptr, false);
    waking.push_back(nanosecondsSince(start));
  }
  const double fastestStore = *std::min_element(store.begin(), store.end());
  if (fastestStore <= 0) return {};
  return {bench::median(spinning) / fastestStore, bench::median(waking) / fastestStore};
}

// The case of the same size and settings drawn another way or with another
// number of threads, or null.
const Result* find(const std::vector<Result>& results, const Result& r, int banded, int whole, int threads) {
  for (const Result& other : results)
    if (other.width == r.width && other.height == r.height && other.c.mode == r.c.mode &&
        other.c.walls == r.c.walls && other.c.banded == banded && other.c.whole == whole && other.threads == threads &&
        other.c.level == r.c.level)
      return &other;
  return nullptr;
}

// How many times faster than the one-thread case: both against the
// one-thread store loop timed beside them, so that the machine's changes of
// speed between the two runs cancel out.
std::string speedup(const Result& single, const Result& r) {
  if (r.oneThreadFigures.xStore <= 0) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", single.oneThreadFigures.xStore / r.oneThreadFigures.xStore);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  bench::Options options;
  std::string problem;
  const cli::CommandLine line = bench::commandLine(options);
  const cli::Outcome outcome = cli::parse(line, argc, argv, problem);
  if (outcome != cli::Outcome::run) return cli::answer(line, outcome, problem);

  // The level is read before the textures' folder becomes the current one.
  level::Level walkLevel;
  if (!options.level.empty()) {
    std::string fault;
    std::error_code absoluteError;
    const std::string path = levelPathOf(options.level, installedLevelsFolder());
    const std::filesystem::path absolute = std::filesystem::absolute(path, absoluteError);
    if (!level::readLevelFile(absoluteError ? path : absolute.string(), walkLevel, fault)) {
      std::fprintf(stderr, "vantorel-bench: %s\n", fault.c_str());
      return 1;
    }
  }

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

  // A whole frame is presented as the walk presents it in a window on X11:
  // drawn into one of three frames the display shows, and presented by
  // turning to the next; copies that remain after the view (the panel over
  // the map, say) in row slices on the drawing threads.
  shareSlicesWithThePool(true);
  platform::headless::setShownFrames(3);
  platform::headless::setPresentCopyBySwap(true);

  const Path path = options.quick ? Path{8, 2} : Path{32, 8};
  std::vector<std::pair<int, int>> sizes = {{320, 240}, {640, 480}, {1280, 960}};
  if (!options.sizes.empty()) sizes = options.sizes;
  std::vector<int> threadCounts = options.threads;
  if (threadCounts.empty()) threadCounts = {render::defaultDrawingThreads()};
  std::vector<Case> cases;
  for (int mode = 0; mode < 4; ++mode)
    for (int banded = 0; banded < 2; ++banded) cases.push_back({mode, banded, 1, 0});
  cases.push_back({1, 0, 0, 0});
  cases.push_back({2, 0, 1, 1});
  if (options.mode >= 0) cases = {{options.mode, options.banded, options.walls, options.whole}};
  if (!options.level.empty()) {
    const size_t builtIn = cases.size();
    for (size_t k = 0; k < builtIn; ++k) {
      Case onLevel = cases[k];
      onLevel.level = 1;
      cases.push_back(onLevel);
    }
  }

  const char* pathName = render::vectorPathName(render::vectorPath());
  std::printf("vector path: %s\n", pathName);
  std::vector<Result> results;
  std::vector<std::pair<Result, PoolCost>> poolCosts;
  std::vector<Ceiling> ceilings;
  std::printf("%-9s %-7s %-4s %-6s %-5s %-5s %12s %9s %8s %8s %8s %7s\n", "size", "threads", "mode", "banded",
              "walls", "whole", "ns/frame", "ns/px", "x_store", "speedup", "spread", "allocs");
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
      Walks walks;
      walks.games[0] = &game;
      walks.places[0].assign(std::begin(kPlaces), std::end(kPlaces));
      std::unique_ptr<Game> levelGame;
      if (!options.level.empty()) {
        levelGame = std::make_unique<Game>(&display);
        std::string fault;
        if (!levelGame->useLevel(walkLevel, false, fault)) {
          std::fprintf(stderr, "vantorel-bench: %s\n", fault.c_str());
          return 1;
        }
        walks.games[1] = levelGame.get();
        walks.places[1] = levelPlaces(*levelGame);
      }
      const double pixels = static_cast<double>(width) * height;
      const size_t first = results.size();
      const size_t firstCeiling = ceilings.size();
      for (const Result& r : runCases(walks, display, cases, threadCounts, path, ceilings)) results.push_back(r);
      for (size_t n = first; n < results.size(); ++n) {
        const Result& r = results[n];
        const Case& c = r.c;
        const Result* single = find(results, r, c.banded, c.whole, 1);
        std::printf("%4dx%-4d %-7d %-4d %-6d %-5d %-5d %12.0f %9.3f %8.2f %8s %7.1f%% %7.2f%s%s\n", width, height,
                    r.threads, c.mode, c.banded, c.walls, c.whole, r.figures.frameNs, r.figures.frameNs / pixels,
                    r.figures.xStore, single != nullptr ? speedup(*single, r).c_str() : "-",
                    100.0 * r.figures.storeSpread, r.allocsPerFrame, r.figures.unsteady ? "  UNSTEADY" : "",
                    c.level != 0 ? "  (level)" : "");
      }
      for (size_t n = firstCeiling; n < ceilings.size(); ++n)
        std::printf("%4dx%-4d %-7d the machine: the vector loop %.2f x, the store loop %.2f x one thread\n", width,
                    height, ceilings[n].threads, ceilings[n].vectorSpeedup, ceilings[n].storeSpeedup);
      std::fflush(stdout);
      for (int threads : threadCounts) {
        if (threads <= 1) continue;
        render::setDrawingThreads(threads);
        Result where{width, height, threads, {}, {}, {}, 0};
        poolCosts.push_back({where, poolCost(display)});
      }
    }
    display.destroy();
  }

  for (const Result& r : results) {
    const bench::CaseFigures& f = r.figures;
    const Result* single = find(results, r, r.c.banded, r.c.whole, 1);
    std::printf("case size=%dx%d mode=%d banded=%d walls=%d ns_per_frame=%.0f ns_per_px=%.3f x_store=%.2f allocs=%g "
                "whole=%d store_ns=%.0f store_spread=%.3f steady=%d threads=%d path=%s x_store1=%.2f speedup=%s%s\n",
                r.width, r.height, r.c.mode, r.c.banded, r.c.walls, f.frameNs,
                f.frameNs / (static_cast<double>(r.width) * r.height), f.xStore, r.allocsPerFrame, r.c.whole,
                f.storeNs, f.storeSpread, f.unsteady ? 0 : 1, r.threads, pathName, r.oneThreadFigures.xStore,
                single != nullptr ? speedup(*single, r).c_str() : "-", r.c.level != 0 ? " level=1" : "");
  }
  // Each case on the level against the same case on the built-in level,
  // both against the store loop timed beside them.
  for (const Result& r : results) {
    if (r.c.level == 0) continue;
    for (const Result& builtIn : results) {
      if (builtIn.c.level != 0 || builtIn.width != r.width || builtIn.height != r.height ||
          builtIn.threads != r.threads || builtIn.c.mode != r.c.mode || builtIn.c.banded != r.c.banded ||
          builtIn.c.walls != r.c.walls || builtIn.c.whole != r.c.whole || builtIn.figures.xStore <= 0)
        continue;
      std::printf("level size=%dx%d threads=%d mode=%d banded=%d walls=%d whole=%d x_builtin=%.3f\n", r.width,
                  r.height, r.threads, r.c.mode, r.c.banded, r.c.walls, r.c.whole,
                  r.figures.xStore / builtIn.figures.xStore);
    }
  }
  for (const Result& r : results) {
    if (r.c.whole != 0) continue;
    const Result* direct = r.c.banded == 1 ? find(results, r, 0, 0, r.threads) : nullptr;
    if (direct != nullptr)
      std::printf("banded size=%dx%d threads=%d mode=%d x_direct=%.3f\n", r.width, r.height, r.threads, r.c.mode,
                  r.figures.xStore / direct->figures.xStore);
    const Result* whole = find(results, r, r.c.banded, 1, r.threads);
    if (whole != nullptr)
      std::printf("whole size=%dx%d threads=%d mode=%d banded=%d x_view=%.3f\n", r.width, r.height, r.threads,
                  r.c.mode, r.c.banded, whole->figures.xStore / r.figures.xStore);
  }
  for (const Ceiling& c : ceilings)
    std::printf("ceiling size=%dx%d threads=%d vector_speedup=%.2f store_speedup=%.2f\n", c.width, c.height, c.threads,
                c.vectorSpeedup, c.storeSpeedup);
  for (const auto& [where, cost] : poolCosts)
    std::printf("pool size=%dx%d threads=%d spinning_x_store=%.4f waking_x_store=%.4f\n", where.width, where.height,
                where.threads, cost.spinningXStore, cost.wakingXStore);
  return 0;
}
