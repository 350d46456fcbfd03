// The per-column wall state of one raster pass, derived once per frame from
// the ray caster's hits, and the wall samplers of the pass working on it.
// Everything a wall pixel needs that does not depend on the row (level
// buffer, texel column, horizontal fraction, the rows the wall covers on the
// target) is settled here, so a wall pixel costs one multiply for v and the
// sampler's own work.
#pragma once

#include <cstdint>

#include "render/texel_filter.h"
#include "render/texel_filter_sse2.h"
#include "world/mip_texture.h"

class Map;

namespace render {

struct WallColumn {
  // Nearest: the level buffer moved to the texel column. Bilinear: moved to
  // the left column of the footprint.
  const uint32_t* texels;
  uint32_t vStep;      // texture advance per row, 32-bit fraction
  int32_t originRow;   // the row that samples v = 0: ceil(top / 256)
  int32_t rowBegin;    // first wall row on the target
  uint32_t rowCount;   // wall rows on the target; 0 when the column has no wall
  uint32_t fu;         // bilinear: horizontal fraction, 0..255
  uint32_t keepMask;   // the texture's colour masks together
  uint32_t k;          // log2 of the level's side
  uint32_t side;       // 2^k: texels per row of the level, and rows
  const MipTexture* texture;
  // Bilinear: the level's row pairs (MipTexture::rowPairs) moved to the
  // footprint's left column; null when the texture has none.
  const uint32_t* rowPairs;

  bool covers(int32_t y) const { return static_cast<uint32_t>(y - rowBegin) < rowCount; }
  // v = ((y * 256 - top) >> 8) * vStep, wrapping.
  uint32_t v(int32_t y) const { return static_cast<uint32_t>(y - originRow) * vStep; }
};

// The per-frame column tables of a pass: the sampling state of every column,
// and the wall rows of every column once more as two plain arrays (the rows
// [rowBegin, rowEnd) of the target), so that which columns of a row show wall
// can be found four or eight columns at a time. Arrays hold `padded` entries (a
// multiple of 64); entries past the target width show no wall.
//
// The wall state is kept a second time as one array per field (WallLanes),
// so that the AVX2 wall runs load eight columns of a field with one load.
struct WallLanes {
  // Nearest: WallColumn::texels as an address; bilinear: WallColumn::rowPairs.
  uint64_t* texels = nullptr;
  int32_t* originRow = nullptr;
  uint32_t* vStep = nullptr;
  uint32_t* k = nullptr;         // log2 of the level's side
  uint32_t* down = nullptr;      // 32 - k: v >> down is the texel row
  uint32_t* lastRow = nullptr;   // 2^k - 1
  uint32_t* fu = nullptr;
  uint32_t* keepMask = nullptr;
  // The AVX2 runs may draw this frame: every wall's level is at most 2^14
  // texels on a side, so byte offsets within a level (of row pairs too) fit
  // 32 bits, and for the filters every wall has its row pairs.
  bool fitLanes = true;
};

struct WallTables {
  WallColumn* columns = nullptr;
  int32_t* rowBegin = nullptr;
  int32_t* rowEnd = nullptr;
  // One bit per column of the row a participant of the frame pool draws:
  // coverageWords words each, participant p's at coverage + p * coverageStride
  // (cache lines apart, so no two threads write one line).
  uint64_t* coverage = nullptr;
  int coverageStride = 0;
  WallLanes lanes;
  int padded = 0;

  uint64_t* coverageOf(int participant) const { return coverage + static_cast<size_t>(participant) * coverageStride; }
};

// Tables for at least `width` columns and for every participant the frame
// pool can have; they grow only when a wider target comes along, so an
// ordinary frame allocates nothing. False when the memory cannot be had.
bool wallTables(int width, WallTables& tables);

// What the columns of a frame say about the whole frame.
struct WallColumnsSummary {
  // Every wall's colour masks are whole bytes (else the mask filter takes
  // its general form).
  bool byteMasks = true;
  // The AVX2 runs may draw the frame (WallLanes::fitLanes).
  bool fitLanes = true;
};

// Fills the table entries of columns [begin, end) (of the padded range) for
// a target of width x height from the map's hits. Columns beyond the hits
// the map holds show no wall. Entries of different columns are independent,
// so ranges may be filled by different threads.
WallColumnsSummary prepareWallColumnRange(const Map& map, int width, int height, bool bilinear, WallTables& tables,
                                          int begin, int end);

// All columns; sets tables.lanes.fitLanes. Returns the byteMasks summary.
bool prepareWallColumns(const Map& map, int width, int height, bool bilinear, WallTables& tables);

// Copies the sampling state of a wall column into the lane arrays at x;
// false when the column does not fit the AVX2 runs.
bool setLanes(WallLanes& lanes, int x, const WallColumn& c, bool bilinear);

// The bilinear footprint of a wall pixel: its two texel rows and the vertical
// fraction.
struct WallFootprint {
  const uint32_t* row0;
  const uint32_t* row1;
  uint32_t fv;
};

// v * 2^k in 32.32 holds the texel row in its high word and the fraction in
// the top 8 bits of its low word: bilinearAxis without variable shifts.
inline WallFootprint wallFootprint(const WallColumn& c, uint32_t v) {
  const uint64_t rows = static_cast<uint64_t>(v) * c.side;
  uint32_t row = static_cast<uint32_t>(rows >> 32);
  uint32_t fv = static_cast<uint32_t>(rows) >> 24;
  if (row == c.side - 1) {  // the last row blends with the one above it
    row -= 1;
    fv = 255;
  }
  const uint32_t* row0 = c.texels + static_cast<size_t>(row) * c.side;
  return {row0, row0 + c.side, fv};
}

// Each sampler names the AVX2 run that gives its texels (wall_runs.h); the
// general mask filter has none.
enum class LaneFilter { kNone, kNearest, kLanes8, kLanes8Masked, kLanes16 };

struct NearestWall {
  static constexpr LaneFilter kLanes = LaneFilter::kNearest;
  uint32_t operator()(const WallColumn& c, uint32_t v) const {
    // The texel row is the high word of v * 2^k.
    return c.texels[static_cast<size_t>((static_cast<uint64_t>(v) * c.side) >> 32) * c.side];
  }
};

// Mode 1 in its general form, for any three masks.
struct MaskWall {
  static constexpr LaneFilter kLanes = LaneFilter::kNone;
  uint32_t operator()(const WallColumn& c, uint32_t v) const {
    const WallFootprint f = wallFootprint(c, v);
    const MipTexture& t = *c.texture;
    return filterMasks(f.row0[0], f.row0[1], f.row1[0], f.row1[1], c.fu, f.fv, t.redMask, t.greenMask,
                       t.blueMask);
  }
};

// The packed filters with SSE2 (kSse2) or in plain integer code.
inline uint32_t lanes8(const WallFootprint& f, uint32_t fu, bool sse2) {
  return sse2 ? filterLanes8Sse2(f.row0, f.row1, fu, f.fv)
              : filterLanes8(f.row0[0], f.row0[1], f.row1[0], f.row1[1], fu, f.fv);
}
inline uint32_t lanes16(const WallFootprint& f, uint32_t fu, bool sse2) {
  return sse2 ? filterLanes16Sse2(f.row0, f.row1, fu, f.fv)
              : filterLanes16(f.row0[0], f.row0[1], f.row1[0], f.row1[1], fu, f.fv);
}

// Mode 1 when every mask is a whole byte: the 8-bit lane filter with the
// bytes outside the masks cleared gives the same value.
template <bool kSse2>
struct ByteMaskWallOf {
  static constexpr LaneFilter kLanes = LaneFilter::kLanes8Masked;
  uint32_t operator()(const WallColumn& c, uint32_t v) const {
    return lanes8(wallFootprint(c, v), c.fu, kSse2) & c.keepMask;
  }
};

template <bool kSse2>
struct Lanes8WallOf {
  static constexpr LaneFilter kLanes = LaneFilter::kLanes8;
  uint32_t operator()(const WallColumn& c, uint32_t v) const { return lanes8(wallFootprint(c, v), c.fu, kSse2); }
};

template <bool kSse2>
struct Lanes16WallOf {
  static constexpr LaneFilter kLanes = LaneFilter::kLanes16;
  uint32_t operator()(const WallColumn& c, uint32_t v) const { return lanes16(wallFootprint(c, v), c.fu, kSse2); }
};

using ByteMaskWall = ByteMaskWallOf<true>;
using Lanes8Wall = Lanes8WallOf<true>;
using Lanes16Wall = Lanes16WallOf<true>;

}  // namespace render
