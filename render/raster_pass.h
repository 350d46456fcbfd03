// What the direct and the banded raster passes share: the frame a pass is
// drawn from, the row drawer chosen for it, and the job that shares rows
// out among the frame pool's threads.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lib/platform/i_display.h"
#include "render/frame_pool.h"
#include "render/vector_path.h"
#include "render/wall_columns.h"

class Game;
class KRVSurface;

namespace render {

// Everything one pass needs besides its output rows; shared read-only by the
// threads that draw the rows.
struct PassFrame {
  const Game* game;
  WallTables tables;
  int width;
  int height;
  int halfH;
  int firstRow;
  float cosHeading;
  float sinHeading;
  VectorPath path;
  // Rows of the target known to hold 0 already: those above firstRow are
  // not written again.
  platform::ZeroRows zero;
};

// Rows [begin, end) of the target, row y written at base + (y - y0) * pitch;
// rows above the pass's first row are filled with 0. `coverage` is the
// drawing thread's own row scratch.
using RowRange = void (*)(const PassFrame& frame, uint64_t* coverage, uint8_t* base, std::ptrdiff_t pitch, int y0,
                          int begin, int end);

// Rows [begin, end) of the target drawn into a surface whose first row is
// target row y0, in chunks claimed by the pool's threads.
struct RowJob {
  const PassFrame* frame;
  RowRange rows;
  uint8_t* base;
  std::ptrdiff_t pitch;
  int y0;
  WorkChunks chunks;

  void start(int begin, int end, int chunk) {
    chunks.reset(end - begin, chunk);
    first = begin;
  }
  static void run(void* context, int participant) {
    RowJob& job = *static_cast<RowJob*>(context);
    uint64_t* coverage = job.frame->tables.coverageOf(participant);
    int begin = 0, end = 0;
    while (job.chunks.take(begin, end)) {
      job.rows(*job.frame, coverage, job.base, job.pitch, job.y0, job.first + begin, job.first + end);
      if (participant == 0) ++job.callerChunks;
    }
  }
  int first = 0;
  // The chunks the caller drew itself (participant 0 alone writes it).
  int callerChunks = 0;
};

// The game's rows overlay when it is a copy onto this target, else none.
const platform::RowsCopy* rowsOverlayOf(const Game& game, const KRVSurface& target);

// Brings the row table up to date; true when it had to be rebuilt.
bool refreshRowTable(Game& game, KRVSurface* target);

// Sets up a pass for the target: the rays cast, the wall columns, the first
// row, the row drawer. False when the column scratch cannot be had.
bool preparePass(Game& game, KRVSurface* target, PassFrame& frame, RowRange& rows);

// Rows [begin, end) of a locked surface set to 0.
void zeroRows(uint8_t* pixels, std::ptrdiff_t pitch, int width, int begin, int end);

// Rows [begin, end) of a target that is not locked set to 0 (those known to
// hold 0 already are skipped) and known to hold 0; nothing when it cannot be
// locked.
void zeroTargetRows(KRVSurface* target, int begin, int end);

// The direct pass; the marker is the red "!" of a frame whose row table was
// rebuilt.
bool drawDirect(Game& game, KRVSurface* target, bool marker);

}  // namespace render
