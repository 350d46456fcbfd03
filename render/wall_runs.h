// Runs of wall pixels along a row, eight columns per step with AVX2:
// the nearest texel and the two packed-lane filters (with the byte mask of
// the whole-byte mask filter). Each writes the same texels as the plain
// samplers of wall_columns.h; they stop before the last incomplete group of
// eight and return where they stopped, so the caller finishes the run with
// the plain form (drawWallColumns). Only for a processor that has AVX2 (useAvx2) and tables
// whose lanes fit (WallLanes::fitLanes).
#pragma once

#include <cstdint>

#include "render/wall_columns.h"

namespace render {

// Columns [begin, end) of row y, all of them wall; returns the first column
// not written (begin for LaneFilter::kNone).
int drawWallRunAvx2(LaneFilter filter, uint32_t* out, int y, const WallLanes& lanes, int begin, int end);

// A run of wall columns [begin, end) of row y as the raster pass draws it:
// with AVX2 (when `avx2` and the lanes fit) the whole groups of eight, then
// the columns left over, or all of them, one by one through the sampler.
template <class Wall>
inline void drawWallColumns(uint32_t* out, int y, const WallTables& tables, int begin, int end, const Wall& wall,
                            bool avx2) {
  int x = begin;
  if (Wall::kLanes != LaneFilter::kNone && avx2 && tables.lanes.fitLanes)
    x = drawWallRunAvx2(Wall::kLanes, out, y, tables.lanes, begin, end);
  for (; x < end; ++x) {
    const WallColumn& c = tables.columns[x];
    out[x] = wall(c, c.v(y));
  }
}

}  // namespace render
