// The banded pass: the rows drawn a band (a tenth of the target) at a time
// into band surfaces, each finished band copied onto the target. Drawn
// alone, two band surfaces alternate. With the frame pool, every band of the
// frame gets a surface of its own and all of them are drawn and copied in
// one run: the threads claim chunks of rows band after band, and each copies
// the rows it drew onto the target, so no copy is left to the caller alone
// (and then the game's rows overlay onto them). The target receives the
// same pixels either way.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <utility>

#include "lib/display/screen.h"
#include "lib/display/surface.h"
#include "lib/platform/i_thread.h"
#include "render/frame_pool.h"
#include "render/raster_pass.h"
#include "world/game.h"

namespace render {
namespace {

constexpr int kBandsPerScreen = 10;
// Rows to set to 0 above the bands from which the pool shares them out.
constexpr int kRowsWorthSharing = 32;

// How many workers draw a band beside the caller's copy of the one before,
// when the bands are drawn pair by pair with the pool. The copy is serial;
// workers beyond the number that finish a band as the copy ends would only
// wait for the next band. The number follows the bands of the last frames
// (kFramesPerStep of them, as one band alone varies with when the workers
// happen to wake): down by one when in most bands the caller found nothing
// left to draw after its copy (workers waited), up by one when in most it
// still drew more than one chunk (it waited for them). Only time depends on
// it, never a pixel.
class BandWorkers {
 public:
  int count(int threads) {
    const int most = std::max(threads - 1, 1);
    if (workers < 1 || workers > most) workers = most;
    return workers;
  }
  void band(int callerChunks) {
    ++bands;
    if (callerChunks == 0) ++idle;
    if (callerChunks > 1) ++short_;
  }
  void frameDone(int threads) {
    if (++frames < kFramesPerStep) return;
    if (2 * idle > bands && workers > 1) --workers;
    else if (2 * short_ > bands && workers < threads - 1) ++workers;
    frames = bands = idle = short_ = 0;
  }

 private:
  static constexpr int kFramesPerStep = 8;
  int workers = 0;
  int frames = 0, bands = 0, idle = 0, short_ = 0;
};

BandWorkers& bandWorkers() {
  static BandWorkers pace;
  return pace;
}

// Every band of a frame drawn and copied onto the target in one run, band b
// into bands[b] (all locked before the run, the target too). The threads
// claim chunks of rows band after band; the thread that draws a row of a
// band copies it onto the target at once, while it is still in its first
// level cache, so the copy of every band is done by the threads that drew
// it and nothing is left to copy once the last chunk is drawn.
struct BandsJob {
  const PassFrame* frame = nullptr;
  RowRange rows = nullptr;
  KRVSurface* target = nullptr;
  KRVSurface* const* bands = nullptr;
  int first = 0;       // the target row of band 0
  int bandHeight = 1;  // rows per band
  int chunkRows = 1;   // rows per chunk
  int chunksPerBand = 1;
  // Copied into the target's rows as they are copied from their band.
  const platform::RowsCopy* overlay = nullptr;

  int bandTop(int band) const { return first + band * bandHeight; }

  // Chunk `c` of the frame (chunk c % chunksPerBand of band c /
  // chunksPerBand) drawn into its band and copied onto the target, row by
  // row.
  void chunk(int c, uint64_t* coverage) const {
    const int band = c / chunksPerBand;
    const int top = bandTop(band);
    const int begin = top + (c % chunksPerBand) * chunkRows;
    const int end = std::min({begin + chunkRows, top + bandHeight, frame->height});
    if (begin >= end) return;
    const KRVSurface& into = *bands[band];
    const size_t bytes = static_cast<size_t>(frame->width) * sizeof(uint32_t);
    for (int y = begin; y < end; ++y) {
      rows(*frame, coverage, into.pixels, into.pitch, top, y, y + 1);
      std::memcpy(target->pixels + static_cast<std::ptrdiff_t>(y) * target->pitch,
                  into.pixels + static_cast<std::ptrdiff_t>(y - top) * into.pitch, bytes);
    }
    if (overlay != nullptr) platform::copyRowsOf(*overlay, begin, end);
  }
};

// The surfaces of the pooled pass for `count` bands of the pair's size:
// the pair, then Game::moreBandSurfaces, made where missing. False when
// there are too many bands or the surfaces cannot be made; after a failure
// they are not asked for again until the pair is made anew, so a display
// short of memory does not make and delete surfaces every frame.
bool pooledBandSurfaces(Game& game, int count, KRVSurface** bands) {
  if (count > Game::kMostPooledBands) return false;
  const int width = game.bandSurface->width;
  const int height = game.bandSurface->height;
  if (game.moreBandsRefused) return false;
  bands[0] = game.bandSurface;
  bands[1] = game.spareBandSurface;
  for (int b = 2; b < count; ++b) {
    KRVSurface*& band = game.moreBandSurfaces[b - 2];
    const bool fits = band != nullptr && band->ddSurface != nullptr && band->width == width && band->height == height;
    if (!fits) {
      delete band;  // deleting releases it first
      band = new (std::nothrow) KRVSurface;
      KRVScreen* screen = game.screen;
      if (band == nullptr || !band->create(screen, KRVST_VIDEOMEMORY, width, height, 0,
                                           screen != nullptr ? screen->pixelFormat : nullptr, false)) {
        game.moreBandsRefused = true;
        return false;
      }
    }
    bands[b] = band;
  }
  return true;
}

// The bands from frame.firstRow down drawn by the pool in one run, each
// band into a surface of its own, and copied onto the target. False, with
// nothing drawn, when the surfaces cannot be had or the target cannot be
// locked; then the bands are drawn pair by pair. Otherwise the bands up to
// the first one whose surface cannot be locked are drawn and the rows from
// it on are set to 0; `drawn` says whether all were.
bool drawPooledBands(Game& game, KRVSurface* target, const PassFrame& frame, RowRange rows, bool& drawn) {
  const int bandHeight = game.bandSurface->height;
  const int count = (frame.height - frame.firstRow + bandHeight - 1) / bandHeight;
  KRVSurface* bands[Game::kMostPooledBands] = {};
  if (!pooledBandSurfaces(game, count, bands)) return false;
  // Read before the lock, which tells the surface that anything may change.
  const platform::ZeroRows zero = target->knownZeroRows();
  if (!target->lock()) return false;
  // The first band's surface is locked already.
  int locked = 1;
  while (locked < count && bands[locked]->lock()) ++locked;
  drawn = locked == count;

  FramePool& pool = framePool();
  BandsJob job;
  job.frame = &frame;
  job.rows = rows;
  job.target = target;
  job.bands = bands;
  job.first = frame.firstRow;
  job.bandHeight = bandHeight;
  job.chunkRows = std::min(pool.chunkSize(frame.height - frame.firstRow, 2), bandHeight);
  job.chunksPerBand = (bandHeight + job.chunkRows - 1) / job.chunkRows;
  job.overlay = rowsOverlayOf(game, *target);
  // The rows above the first one, which no band covers, first: those not
  // known to hold 0 already. A target shown from a turn of frames may hold
  // the panel and the counter of the frame drawn into it two presents ago,
  // hundreds of rows on a large screen: the threads share them out then.
  auto clearAbove = [&](int begin, int end, int) {
    for (int y = begin; y < end; ++y)
      if (!zero.holds(y)) zeroRows(target->pixels, target->pitch, target->width, y, y + 1);
    if (job.overlay != nullptr) platform::copyRowsOf(*job.overlay, begin, end);
  };
  const int held = std::max(0, std::min(zero.bottom, frame.firstRow) - std::max(zero.top, 0));
  if (frame.firstRow - held >= kRowsWorthSharing) {
    pool.parallelFor(frame.firstRow, 8, clearAbove, true);
  } else {
    clearAbove(0, frame.firstRow, 0);
  }
  pool.parallelFor(locked * job.chunksPerBand, 1, [&](int begin, int end, int participant) {
    uint64_t* coverage = frame.tables.coverageOf(participant);
    for (int c = begin; c < end; ++c) job.chunk(c, coverage);
  });
  if (!drawn) {
    zeroRows(target->pixels, target->pitch, target->width, job.bandTop(locked), frame.height);
    if (job.overlay != nullptr) platform::copyRowsOf(*job.overlay, job.bandTop(locked), frame.height);
  }
  game.rowsOverlayCopied = job.overlay != nullptr;
  for (int b = 0; b < locked; ++b) bands[b]->unlock();
  target->unlock();
  target->setKnownZeroRows(0, frame.firstRow);
  return true;
}

// The bands drawn pair by pair: the pool (when there is one) draws the next
// band into the spare surface while this thread copies the finished one.
// False when a band could not be locked; the rows from it on are 0 then.
bool drawBandPairs(Game& game, KRVSurface* target, const PassFrame& frame, RowRange rows) {
  // What the banded pass costs beyond the direct one is the copy: the
  // direct pass spreads its writes to the target through the drawing, a
  // band's copy writes them in one burst.
  FramePool& pool = framePool();
  const int bandHeight = game.bandSurface->height;
  const int height = frame.height;
  const int chunk = pool.chunkSize(bandHeight, 2);
  BandWorkers& pace = bandWorkers();
  const int workers = pace.count(pool.activeThreads());
  auto bandJob = [&](KRVSurface* band, int y) { return RowJob{&frame, rows, band->pixels, band->pitch, y, {}}; };
  int y = frame.firstRow;  // the first row of the band being drawn
  RowJob job = bandJob(game.bandSurface, y);
  job.start(y, std::min(y + bandHeight, height), chunk);
  pool.begin(&RowJob::run, &job, y + bandHeight < height);
  // Meanwhile the rows above the first one, which no band covers.
  zeroTargetRows(target, 0, frame.firstRow);
  pool.join();
  bool drawn = true;
  for (int next = y + bandHeight; next < height; next += bandHeight) {
    if (!game.spareBandSurface->lock()) {
      drawn = false;
      break;
    }
    RowJob nextJob = bandJob(game.spareBandSurface, next);
    nextJob.start(next, std::min(next + bandHeight, height), chunk);
    pool.begin(&RowJob::run, &nextJob, next + bandHeight < height, workers);
    game.bandSurface->unlock();
    game.bandSurface->blit(target, 0, y, nullptr, nullptr);
    pool.join();
    pace.band(nextJob.callerChunks);
    std::swap(game.bandSurface, game.spareBandSurface);
    y = next;
  }
  // The last band drawn goes whole; the copy clips the rows below the
  // target.
  pace.frameDone(pool.activeThreads());
  game.bandSurface->unlock();
  game.bandSurface->blit(target, 0, y, nullptr, nullptr);
  // A band that could not be locked leaves the rows from it on undrawn.
  if (!drawn) zeroTargetRows(target, y + bandHeight, height);
  return drawn;
}

}  // namespace
}  // namespace render

bool Game::prepareBands(KRVSurface* target) {
  const int bandHeight = target->height / render::kBandsPerScreen;
  // Both bands must exist, be created and be a tenth of the target; a failed
  // creation of the second one is tried again on the next frame rather than
  // swapped in.
  auto fits = [&](const KRVSurface* band) {
    return band != nullptr && band->ddSurface != nullptr && band->width == target->width &&
           band->height == bandHeight;
  };
  if (fits(bandSurface) && fits(spareBandSurface)) return true;

  auto makeBand = [&](KRVSurface*& band) {
    delete band;  // deleting releases it first
    band = new (std::nothrow) KRVSurface;
    if (band == nullptr) return false;
    return band->create(screen, KRVST_VIDEOMEMORY, target->width, bandHeight, 0,
                        screen != nullptr ? screen->pixelFormat : nullptr, false);
  };
  const bool first = makeBand(bandSurface);
  const bool second = makeBand(spareBandSurface);
  moreBandsRefused = false;
  return first && second;
}

bool Game::drawSceneBanded(KRVSurface* target) {
  if (target == nullptr) return false;
  // Bands are a tenth of the target; below 10 rows they would be empty, so
  // such a target is drawn directly.
  if (target->height < render::kBandsPerScreen) return render::drawDirect(*this, target, false);
  if (!prepareBands(target)) {
    // Nothing is drawn; the target still gets its 0, as from a clear.
    target->clear(0);
    return false;
  }

  platform::setCurrentThreadPriority(platform::kThreadPriorityAboveNormal);
  render::refreshRowTable(*this, target);
  render::PassFrame frame{};
  render::RowRange rows = nullptr;
  bool drawn = false;
  if (!render::preparePass(*this, target, frame, rows)) {
    target->clear(0);
  } else if (!bandSurface->lock()) {
    target->clear(0);
  } else {
    // Every pixel of a band is written (gaps with 0), so the bands need no
    // clearing: the target receives the same pixels as from cleared bands.
    const bool pooled = render::framePool().activeThreads() > 1;
    if (!pooled || !render::drawPooledBands(*this, target, frame, rows, drawn))
      drawn = render::drawBandPairs(*this, target, frame, rows);
  }
  platform::setCurrentThreadPriority(platform::kThreadPriorityNormal);
  return drawn;
}
