// The raster passes: row by row from the first row that can show anything,
// each pixel a wall texel (through the sampler bilinearMode selects), a floor
// texel at or below the horizon, or left as it was. The direct pass writes
// into the locked target; the banded pass fills two alternating band surfaces
// and copies each finished band onto the target.
//
// The vector samplers use SSE registers, not the x87-aliased MMX ones, so no
// packed-integer state has to be released before the floating-point floor
// set-up of a row.
#include <immintrin.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>

#include "lib/display/screen.h"
#include "lib/display/surface.h"
#include "lib/platform/i_thread.h"
#include "render/floor_rows.h"
#include "render/floor_runs.h"
#include "render/wall_columns.h"
#include "render/wall_runs.h"
#include "world/game.h"

namespace render {
namespace {

// Everything one pass needs besides its output rows.
struct PassFrame {
  const Game* game;
  WallTables tables;
  int width;
  int height;
  int halfH;
  int firstRow;
  float cosHeading;
  float sinHeading;
  // Write 0 into the pixels the rule leaves unwritten: the banded pass does,
  // instead of clearing each band before drawing it.
  bool fillGaps;
  // The processor has AVX2 (and it is not switched off for a test).
  bool avx2;
};

// The first row of the pass: rows above the highest wall top and above the
// horizon hold nothing.
int firstRow(const Map& map, int halfH) {
  const float top = map.firstWallRow();
  if (!(top >= 1.0f)) return 0;
  if (top >= static_cast<float>(halfH)) return halfH;
  return static_cast<int>(top);
}

// One bit per column: does the column show wall in row y. Four columns per
// step: rowBegin <= y < rowEnd.
void markWallColumns(const WallTables& tables, int y, int padded) {
  const __m128i row = _mm_set1_epi32(y);
  for (int word = 0; word < padded / 64; ++word) {
    uint64_t bits = 0;
    for (int q = 0; q < 16; ++q) {
      const int x = word * 64 + q * 4;
      const __m128i begin = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tables.rowBegin + x));
      const __m128i end = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tables.rowEnd + x));
      const __m128i wall = _mm_andnot_si128(_mm_cmpgt_epi32(begin, row), _mm_cmpgt_epi32(end, row));
      bits |= static_cast<uint64_t>(_mm_movemask_ps(_mm_castsi128_ps(wall))) << (q * 4);
    }
    tables.coverage[word] = bits;
  }
}

// The same, eight columns per step.
__attribute__((target("avx2"))) void markWallColumnsAvx2(const WallTables& tables, int y, int padded) {
  const __m256i row = _mm256_set1_epi32(y);
  for (int word = 0; word < padded / 64; ++word) {
    uint64_t bits = 0;
    for (int q = 0; q < 8; ++q) {
      const int x = word * 64 + q * 8;
      const __m256i begin = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(tables.rowBegin + x));
      const __m256i end = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(tables.rowEnd + x));
      const __m256i wall = _mm256_andnot_si256(_mm256_cmpgt_epi32(begin, row), _mm256_cmpgt_epi32(end, row));
      bits |= static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(wall)))) << (q * 8);
    }
    tables.coverage[word] = bits;
  }
}

// The first column from x on whose wall bit differs from `wall`, or width.
int runEnd(const uint64_t* coverage, int x, bool wall, int width) {
  const uint64_t flip = wall ? ~0ull : 0ull;
  int word = x >> 6;
  uint64_t bits = (coverage[word] ^ flip) & (~0ull << (x & 63));
  while (bits == 0) {
    ++word;
    if (word * 64 >= width) return width;
    bits = coverage[word] ^ flip;
  }
  const int end = word * 64 + __builtin_ctzll(bits);
  return end < width ? end : width;
}

template <class Wall>
void drawWallRun(uint32_t* out, int y, const WallColumn* columns, int begin, int end, const Wall& wall) {
  for (int x = begin; x < end; ++x) {
    const WallColumn& c = columns[x];
    out[x] = wall(c, c.v(y));
  }
}

// One row: runs of wall columns through the sampler, runs between them floor
// (at or below the horizon) or left alone.
template <class Wall>
void drawRow(uint32_t* out, int y, const PassFrame& frame, const Wall& wall, const FloorSpan* span) {
  if (frame.avx2) {
    markWallColumnsAvx2(frame.tables, y, frame.tables.padded);
  } else {
    markWallColumns(frame.tables, y, frame.tables.padded);
  }
  const int width = frame.width;
  int x = 0;
  bool isWall = (frame.tables.coverage[0] & 1) != 0;
  while (x < width) {
    const int end = runEnd(frame.tables.coverage, x, isWall, width);
    if (isWall) {
      int from = x;
      if (Wall::kLanes != LaneFilter::kNone && frame.avx2 && frame.tables.lanes.fitLanes)
        from = drawWallRunAvx2(Wall::kLanes, out, y, frame.tables.lanes, x, end);
      drawWallRun(out, y, frame.tables.columns, from, end, wall);
    } else if (span != nullptr) {
      if (frame.avx2) {
        drawFloorRunAvx2(out, *span, x, end);
      } else {
        drawFloorRun(out, *span, x, end);
      }
    } else if (frame.fillGaps) {
      std::memset(out + x, 0, static_cast<size_t>(end - x) * sizeof(uint32_t));
    }
    x = end;
    isWall = !isWall;
  }
}

// Runs the rows of a pass; rowOutput(y) gives the output row of y, or null
// to stop (a band that cannot be locked). False when stopped.
template <class Wall, class RowOutput>
bool drawRows(const PassFrame& frame, RowOutput& rowOutput) {
  const Wall wall{};
  const Game& game = *frame.game;
  for (int y = frame.firstRow; y < frame.height; ++y) {
    uint32_t* out = rowOutput(y);
    if (out == nullptr) return false;
    if (y >= frame.halfH && game.rowTable != nullptr) {
      const FloorSpan span = floorSpanFromRow(game.rowTable[y - frame.halfH], y == frame.halfH, game,
                                              frame.cosHeading, frame.sinHeading, frame.width);
      if (span.texels != nullptr) {
        drawRow(out, y, frame, wall, &span);
        continue;
      }
    }
    drawRow(out, y, frame, wall, nullptr);
  }
  return true;
}

template <class RowOutput>
bool drawRowsWithSampler(const PassFrame& frame, int bilinearMode, bool byteMasks, RowOutput& rowOutput) {
  switch (bilinearMode) {
    case 1:
      return byteMasks ? drawRows<ByteMaskWall>(frame, rowOutput) : drawRows<MaskWall>(frame, rowOutput);
    case 2:
      return drawRows<Lanes8Wall>(frame, rowOutput);
    case 3:
      return drawRows<Lanes16Wall>(frame, rowOutput);
    default:
      return drawRows<NearestWall>(frame, rowOutput);
  }
}

// Brings the row table up to date; true when it had to be rebuilt.
bool refreshRowTable(Game& game, KRVSurface* target) {
  if (rowTableCurrent(game, *target)) return false;
  game.buildRowTable(target);
  return true;
}

// Sets up a pass for the target: row table, wall columns, first row. False
// when the column scratch cannot be had.
bool preparePass(Game& game, KRVSurface* target, bool fillGaps, PassFrame& frame, bool& byteMasks) {
  frame.game = &game;
  frame.fillGaps = fillGaps;
  frame.avx2 = useAvx2();
  frame.width = target->width;
  frame.height = target->height;
  frame.halfH = target->height / 2;
  frame.cosHeading = std::cos(game.heading);
  frame.sinHeading = std::sin(game.heading);
  if (!wallTables(frame.width, frame.tables)) return false;
  byteMasks = prepareWallColumns(game.map, frame.width, frame.height, game.bilinearMode != 0, frame.tables);
  frame.firstRow = firstRow(game.map, frame.halfH);
  return true;
}

// The direct pass; the marker is the red "!" of a frame whose row table was
// rebuilt.
bool drawDirect(Game& game, KRVSurface* target, bool marker) {
  if (target->width <= 0 || target->height <= 0) return true;
  if (!target->lock()) return false;
  const bool rebuilt = refreshRowTable(game, target);
  PassFrame frame{};
  bool byteMasks = true;
  if (preparePass(game, target, false, frame, byteMasks)) {
    uint8_t* pixels = target->pixels;
    const std::ptrdiff_t pitch = target->pitch;
    auto rowOutput = [&](int y) { return reinterpret_cast<uint32_t*>(pixels + y * pitch); };
    drawRowsWithSampler(frame, game.bilinearMode, byteMasks, rowOutput);
  }
  target->unlock();
  if (rebuilt && marker) target->drawText(320, 0, 255, nullptr, "!");
  return true;
}

constexpr int kBandsPerScreen = 10;

}  // namespace
}  // namespace render

bool Game::drawScene(KRVSurface* target) {
  if (target == nullptr) return false;
  return render::drawDirect(*this, target, true);
}

bool Game::prepareBands(KRVSurface* target) {
  const int bandHeight = target->height / render::kBandsPerScreen;
  // Both bands must exist and be created; a failed creation of the second
  // one is tried again on the next frame rather than swapped in.
  if (bandSurface != nullptr && bandSurface->width == target->width && bandSurface->ddSurface != nullptr &&
      spareBandSurface != nullptr && spareBandSurface->width == target->width &&
      spareBandSurface->ddSurface != nullptr)
    return true;

  auto makeBand = [&](KRVSurface*& band) {
    delete band;  // deleting releases it first
    band = new (std::nothrow) KRVSurface;
    if (band == nullptr) return false;
    return band->create(screen, KRVST_VIDEOMEMORY, target->width, bandHeight, 0,
                        screen != nullptr ? screen->pixelFormat : nullptr, false);
  };
  const bool first = makeBand(bandSurface);
  const bool second = makeBand(spareBandSurface);
  return first && second;
}

bool Game::drawSceneBanded(KRVSurface* target) {
  if (target == nullptr) return false;
  // Bands are a tenth of the target; below 10 rows they would be empty, so
  // such a target is drawn directly.
  if (target->height < render::kBandsPerScreen) return render::drawDirect(*this, target, false);
  if (!prepareBands(target)) return false;

  platform::setCurrentThreadPriority(platform::kThreadPriorityAboveNormal);
  render::refreshRowTable(*this, target);
  render::PassFrame frame{};
  bool byteMasks = true;
  bool drawn = false;
  const int bandHeight = bandSurface->height;
  if (bandHeight > 0 && render::preparePass(*this, target, true, frame, byteMasks)) {
    // Every pixel of a band is written (gaps with 0), so the bands need no
    // clearing: the target receives the same pixels as from cleared bands.
    //
    // What the banded pass costs beyond the direct one is the copy. The
    // direct pass spreads its writes to the target through the drawing; a
    // band's copy writes them in one burst, and a bare fill of the target
    // already costs more than a tenth of a nearest-filter frame. The row
    // copy (the C library's, a string move here) measured faster than
    // vector loops, streaming stores and one move per band; handing the
    // other band on row by row while this one is drawn, even woven into
    // the pixel loops, bought a few percent at most.
    if (bandSurface->lock()) {
      int used = 0;  // rows of the current band
      auto rowOutput = [&](int y) -> uint32_t* {
        if (used == bandHeight) {
          bandSurface->unlock();
          bandSurface->blit(target, 0, y - used, nullptr, nullptr);
          KRVSurface* drawnBand = bandSurface;
          bandSurface = spareBandSurface;
          spareBandSurface = drawnBand;
          if (!bandSurface->lock()) return nullptr;
          used = 0;
        }
        uint32_t* row = reinterpret_cast<uint32_t*>(bandSurface->pixels + static_cast<std::ptrdiff_t>(used) * bandSurface->pitch);
        ++used;
        return row;
      };
      drawn = render::drawRowsWithSampler(frame, bilinearMode, byteMasks, rowOutput);
      if (drawn) {
        bandSurface->unlock();
        // The band goes whole; the copy clips the rows below the target.
        bandSurface->blit(target, 0, frame.height - used, nullptr, nullptr);
      }
    }
  }
  platform::setCurrentThreadPriority(platform::kThreadPriorityNormal);
  return drawn;
}
