// The rows of the raster passes, and the direct pass. Rows are drawn from
// the first row that can show anything, each pixel a wall texel (through the
// sampler bilinearMode selects), a floor texel at or below the horizon, or 0;
// the direct pass writes them into the locked target (the banded pass, in
// banded_pass.cpp, into band surfaces). The rows are shared out among the
// frame pool's threads in chunks; each pixel has one writer, and the row
// drawer (sampler and vector path) is chosen once per pass. The thread that
// drew a chunk also copies the game's rows overlay (the help panel) onto it.
//
// Whole rows are what the threads share, although each thread then reads the
// column tables that the others filled. Strips of columns, each cast, filled
// and drawn top to bottom by one thread so that its tables never leave it,
// gave the same pixels in 1.3 to 1.8 times the time on 8 threads (strips of
// 16 to 128 columns): rows cut into short pieces cost far more than the
// tables' trip between caches saves, a few microseconds a frame.
//
// The vector samplers use SSE registers, not the x87-aliased MMX ones, so no
// packed-integer state has to be released before the floating-point floor
// set-up of a row.
#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "lib/display/surface.h"
#include "lib/walk/trig.h"
#include "render/floor_rows.h"
#include "render/floor_runs.h"
#include "render/frame_pool.h"
#include "render/raster_pass.h"
#include "render/ray_caster.h"
#include "render/wall_columns.h"
#include "render/vector_path.h"
#include "render/wall_runs.h"
#include "world/game.h"

namespace render {
namespace {

// The first row of the pass: rows above the highest wall top and above the
// horizon hold nothing.
int firstRow(const Map& map, int halfH) {
  const float top = map.firstWallRow();
  if (!(top >= 1.0f)) return 0;
  if (top >= static_cast<float>(halfH)) return halfH;
  return static_cast<int>(top);
}

// One bit per column: does the column show wall in row y
// (rowBegin <= y < rowEnd). Plain, four columns per step with SSE2, eight
// with AVX2.
void markWallColumnsPlain(const WallTables& tables, uint64_t* coverage, int y) {
  for (int word = 0; word < tables.padded / 64; ++word) {
    uint64_t bits = 0;
    for (int bit = 0; bit < 64; ++bit) {
      const int x = word * 64 + bit;
      bits |= static_cast<uint64_t>(tables.rowBegin[x] <= y && y < tables.rowEnd[x]) << bit;
    }
    coverage[word] = bits;
  }
}

void markWallColumnsSse2(const WallTables& tables, uint64_t* coverage, int y) {
  const __m128i row = _mm_set1_epi32(y);
  for (int word = 0; word < tables.padded / 64; ++word) {
    uint64_t bits = 0;
    for (int q = 0; q < 16; ++q) {
      const int x = word * 64 + q * 4;
      const __m128i begin = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tables.rowBegin + x));
      const __m128i end = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tables.rowEnd + x));
      const __m128i wall = _mm_andnot_si128(_mm_cmpgt_epi32(begin, row), _mm_cmpgt_epi32(end, row));
      bits |= static_cast<uint64_t>(_mm_movemask_ps(_mm_castsi128_ps(wall))) << (q * 4);
    }
    coverage[word] = bits;
  }
}

#if VANTOREL_HAS_AVX2
__attribute__((target("avx2"))) void markWallColumnsAvx2(const WallTables& tables, uint64_t* coverage, int y) {
  const __m256i row = _mm256_set1_epi32(y);
  for (int word = 0; word < tables.padded / 64; ++word) {
    uint64_t bits = 0;
    for (int q = 0; q < 8; ++q) {
      const int x = word * 64 + q * 8;
      const __m256i begin = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(tables.rowBegin + x));
      const __m256i end = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(tables.rowEnd + x));
      const __m256i wall = _mm256_andnot_si256(_mm256_cmpgt_epi32(begin, row), _mm256_cmpgt_epi32(end, row));
      bits |= static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(wall)))) << (q * 8);
    }
    coverage[word] = bits;
  }
}
#else
// Never called: the AVX2 path is not chosen where the build lacks it.
[[maybe_unused]] void markWallColumnsAvx2(const WallTables& tables, uint64_t* coverage, int y);
#endif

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

// One row: runs of wall columns through the sampler, runs between them floor
// (at or below the horizon) or 0. Every pixel of the row is written.
template <class Wall, VectorPath kPath>
void drawRow(uint32_t* out, int y, const PassFrame& frame, uint64_t* coverage, const Wall& wall,
             const FloorSpan* span) {
  if constexpr (kPath == VectorPath::kAvx2) {
    markWallColumnsAvx2(frame.tables, coverage, y);
  } else if constexpr (kPath == VectorPath::kSse2) {
    markWallColumnsSse2(frame.tables, coverage, y);
  } else {
    markWallColumnsPlain(frame.tables, coverage, y);
  }
  const int width = frame.width;
  int x = 0;
  bool isWall = (coverage[0] & 1) != 0;
  while (x < width) {
    const int end = runEnd(coverage, x, isWall, width);
    if (isWall) {
      drawWallColumns(out, y, frame.tables, x, end, wall, kPath == VectorPath::kAvx2);
    } else if (span != nullptr) {
      if constexpr (kPath == VectorPath::kAvx2) {
        drawFloorRunAvx2(out, *span, x, end);
      } else {
        drawFloorRun(out, *span, x, end);
      }
    } else {
      std::memset(out + x, 0, static_cast<size_t>(end - x) * sizeof(uint32_t));
    }
    x = end;
    isWall = !isWall;
  }
}

template <class Wall, VectorPath kPath>
void drawRowRange(const PassFrame& frame, uint64_t* coverage, uint8_t* base, std::ptrdiff_t pitch, int y0, int begin,
                  int end) {
  const Wall wall{};
  const Game& game = *frame.game;
  for (int y = begin; y < end; ++y) {
    uint32_t* out = reinterpret_cast<uint32_t*>(base + static_cast<std::ptrdiff_t>(y - y0) * pitch);
    if (y < frame.firstRow) {
      if (!frame.zero.holds(y)) std::memset(out, 0, static_cast<size_t>(frame.width) * sizeof(uint32_t));
      continue;
    }
    if (y >= frame.halfH && game.rowTable != nullptr) {
      const FloorSpan span = floorSpanFromRow(game.rowTable[y - frame.halfH], y == frame.halfH, game,
                                              frame.cosHeading, frame.sinHeading, frame.width);
      if (span.texels != nullptr) {
        drawRow<Wall, kPath>(out, y, frame, coverage, wall, &span);
        continue;
      }
    }
    drawRow<Wall, kPath>(out, y, frame, coverage, wall, nullptr);
  }
}

// The row drawer of a sampler and a vector path, chosen once per pass.
template <VectorPath kPath>
RowRange rowRangeOf(int bilinearMode, bool byteMasks) {
  constexpr bool kSse2 = kPath != VectorPath::kPlain;
  switch (bilinearMode) {
    case 1:
      return byteMasks ? &drawRowRange<ByteMaskWallOf<kSse2>, kPath> : &drawRowRange<MaskWall, kPath>;
    case 2:
      return &drawRowRange<Lanes8WallOf<kSse2>, kPath>;
    case 3:
      return &drawRowRange<Lanes16WallOf<kSse2>, kPath>;
    default:
      return &drawRowRange<NearestWall, kPath>;
  }
}

RowRange rowRangeOf(VectorPath path, int bilinearMode, bool byteMasks) {
  switch (path) {
#if VANTOREL_HAS_AVX2
    case VectorPath::kAvx2: return rowRangeOf<VectorPath::kAvx2>(bilinearMode, byteMasks);
#else
    case VectorPath::kAvx2: break;
#endif
    case VectorPath::kSse2: return rowRangeOf<VectorPath::kSse2>(bilinearMode, byteMasks);
    case VectorPath::kPlain: break;
  }
  return rowRangeOf<VectorPath::kPlain>(bilinearMode, byteMasks);
}

// The rays of the frame cast and the wall tables filled from their hits, a
// range of columns at a time: each range is cast and then filled by the
// same thread, in one run of the pool, so the hits never travel between
// threads and the threads meet once, not after each step. Returns what the
// tables say about the frame.
WallColumnsSummary prepareColumns(Game& game, const KRVSurface& target, WallTables& tables) {
  const bool bilinear = game.bilinearMode != 0;
  const int width = target.width;
  const int height = target.height;
  RayFrame rays{};
  const bool cast = prepareRays(game.map, target, rays);
  auto columns = [&](int begin, int end) {
    if (cast && begin < rays.columns) castColumns(game.map, rays, begin, std::min(end, rays.columns));
    return prepareWallColumnRange(game.map, width, height, bilinear, tables, begin, end);
  };
  auto both = [](const WallColumnsSummary& a, const WallColumnsSummary& b) {
    return WallColumnsSummary{a.byteMasks && b.byteMasks, a.fitLanes && b.fitLanes};
  };
  // The rows follow at once.
  return framePool().parallelReduce(tables.padded, 32, WallColumnsSummary{}, columns, both, true);
}

}  // namespace

void zeroRows(uint8_t* pixels, std::ptrdiff_t pitch, int width, int begin, int end) {
  for (int y = begin; y < end; ++y)
    std::memset(pixels + static_cast<std::ptrdiff_t>(y) * pitch, 0, static_cast<size_t>(width) * sizeof(uint32_t));
}

void zeroTargetRows(KRVSurface* target, int begin, int end) {
  if (begin >= end) return;
  const platform::ZeroRows zero = target->knownZeroRows();
  if (zero.top <= begin && end <= zero.bottom) return;
  if (!target->lock()) return;
  for (int y = begin; y < end; ++y)
    if (!zero.holds(y)) zeroRows(target->pixels, target->pitch, target->width, y, y + 1);
  target->unlock();
  target->setKnownZeroRows(begin, end);
}

const platform::RowsCopy* rowsOverlayOf(const Game& game, const KRVSurface& target) {
  const platform::RowsCopy* overlay = game.rowsOverlay;
  return overlay != nullptr && overlay->destination == target.ddSurface ? overlay : nullptr;
}

bool refreshRowTable(Game& game, KRVSurface* target) {
  if (rowTableCurrent(game, *target)) return false;
  game.buildRowTable(target);
  return true;
}

bool preparePass(Game& game, KRVSurface* target, PassFrame& frame, RowRange& rows) {
  frame.game = &game;
  frame.path = vectorPath();
  frame.width = target->width;
  frame.height = target->height;
  frame.halfH = target->height / 2;
  frame.cosHeading = walk::cosine(game.heading);
  frame.sinHeading = walk::sine(game.heading);
  if (!wallTables(frame.width, frame.tables)) return false;
  const WallColumnsSummary summary = prepareColumns(game, *target, frame.tables);
  frame.tables.lanes.fitLanes = summary.fitLanes;
  frame.firstRow = firstRow(game.map, frame.halfH);
  rows = rowRangeOf(frame.path, game.bilinearMode, summary.byteMasks);
  return true;
}

// Every pixel of the target is written: rows above the first row and the
// pixels the rule leaves unwritten with 0, so that the frame needs no clear
// before it.
bool drawDirect(Game& game, KRVSurface* target, bool marker) {
  if (target->width <= 0 || target->height <= 0) return true;
  // Read before the lock, which tells the surface that anything may change.
  const platform::ZeroRows zero = target->knownZeroRows();
  if (!target->lock()) return false;
  const bool rebuilt = refreshRowTable(game, target);
  PassFrame frame{};
  RowRange rows = nullptr;
  int zeroUpTo = target->height;  // the rows above it hold 0 now
  if (preparePass(game, target, frame, rows)) {
    frame.zero = zero;
    // The marker of a rebuilt table lies under the panel: that frame's panel
    // is copied after it.
    const platform::RowsCopy* overlay = rebuilt && marker ? nullptr : rowsOverlayOf(game, *target);
    framePool().parallelFor(frame.height, 2, [&](int begin, int end, int participant) {
      rows(frame, frame.tables.coverageOf(participant), target->pixels, target->pitch, 0, begin, end);
      if (overlay != nullptr) platform::copyRowsOf(*overlay, begin, end);
    });
    game.rowsOverlayCopied = overlay != nullptr;
    zeroUpTo = frame.firstRow;
  } else {
    zeroRows(target->pixels, target->pitch, target->width, 0, target->height);
  }
  target->unlock();
  target->setKnownZeroRows(0, zeroUpTo);
  if (rebuilt && marker) target->drawText(320, 0, 255, nullptr, "!");
  return true;
}

}  // namespace render

bool Game::drawScene(KRVSurface* target) {
  if (target == nullptr) return false;
  return render::drawDirect(*this, target, true);
}

