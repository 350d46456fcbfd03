// Floor rows: the MIP level rule of a floor row, the per-row span that turns
// a column into a floor texel with integer steps, and the cache test of the
// Game's floor row table.
#pragma once

#include <cstdint>

#include "world/render_tables.h"

class Game;
class KRVSurface;
class MipTexture;

namespace render {

// Level and texels per world unit of a floor row r rows below the horizon,
// e = eyeHeight / r world units per pixel.
struct FloorLevel {
  uint8_t level;
  float scale;
};
// g0 = 1 / texelSize: texels per world unit at level 0.
FloorLevel floorLevel(int mipMode, float viewWidth, float eyeHeight, float g0, int levelCount, float r,
                      float e);

// One floor row in 16.16 texel coordinates. The coordinates start at column
// 0 and advance by one step per column (32-bit wrapping, so tiling continues
// through any position); texel = texels[(row << shift) + col].
struct FloorSpan {
  const uint32_t* texels;  // null: the row draws no floor
  uint32_t rowStart, colStart;
  uint32_t rowStep, colStep;
  uint32_t rowMask, colMask;
  int shift;

  uint32_t texel(uint32_t rowCoord, uint32_t colCoord) const {
    return texels[(((rowCoord >> 16) & rowMask) << shift) + ((colCoord >> 16) & colMask)];
  }
};

// The span of a row of the table for a target `width` columns wide; record 0
// (the horizon) maps every column to texel (0, 0) of its level.
FloorSpan floorSpanFromRow(const FloorRow& row, bool horizon, const Game& game, float cosHeading,
                           float sinHeading, int width);

// True when the Game's row table matches the target and the camera.
bool rowTableCurrent(const Game& game, const KRVSurface& target);

}  // namespace render
