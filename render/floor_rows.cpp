// The floor row table of the raster passes: the level rule, building the
// table with its cache key, and the per-row span set-up.
#include "render/floor_rows.h"

#include <cmath>
#include <new>

#include "lib/display/surface.h"
#include "render/fixed_point.h"
#include "world/floor.h"
#include "world/game.h"
#include "world/mip_texture.h"

namespace render {

FloorLevel floorLevel(int mipMode, float viewWidth, float eyeHeight, float g0, int levelCount, float r,
                      float e) {
  int level = 0;
  float g = g0;
  const int last = levelCount - 1;
  if (mipMode == 1) {
    // Texels per pixel across the row.
    if (e * g > 1.0f) {
      for (;;) {
        if (level >= last) break;
        ++level;
        g *= 0.5f;
        if (!(e * g > 1.0f)) break;
      }
    }
  } else if (mipMode == 2) {
    // Texels per row in depth: the larger footprint of distant rows. The
    // horizon row (r = 0) is infinitely far.
    float q = r != 0.0f ? viewWidth * eyeHeight * g0 / (r * r) : INFINITY;
    if (q > 1.0f) {
      for (;;) {
        if (level >= last) break;
        ++level;
        g *= 0.5f;
        q *= 0.5f;
        if (!(q > 1.0f)) break;
      }
    }
  }
  if (level < 0) level = 0;
  return {static_cast<uint8_t>(level), g};
}

FloorSpan floorSpanFromRow(const FloorRow& row, bool horizon, const Game& game, float c, float s,
                           int width) {
  FloorSpan span{};
  const MipTexture* texture = row.texture;
  if (row.texels == nullptr || texture == nullptr) return span;
  span.texels = row.texels;
  span.shift = texture->widthLog2 - row.level;
  span.rowMask = static_cast<uint32_t>(row.rowMask) >> 16;
  span.colMask = static_cast<uint32_t>(row.colMask) >> 16;
  if (horizon) return span;  // infinitely far: every coordinate and step is 0

  const float e = row.texStep * 65536.0f;
  const uint32_t rowDec = truncLow32(s * e);
  const uint32_t colDec = truncLow32(-c * e);
  const uint32_t colEnd =
      truncLow32(-row.texScale * (game.posX + c * row.halfSpan - s * row.depth) * 65536.0f);
  const uint32_t rowEnd =
      truncLow32(row.texScale * (game.posY + s * row.halfSpan + c * row.depth) * 65536.0f);
  // Column x has n = width - 1 - x columns still to come: coordinate
  // end - n * dec, that is start + x * dec (mod 2^32).
  const uint32_t toCome = static_cast<uint32_t>(width - 1);
  span.rowStart = rowEnd - toCome * rowDec;
  span.colStart = colEnd - toCome * colDec;
  span.rowStep = rowDec;
  span.colStep = colDec;
  return span;
}

bool rowTableCurrent(const Game& game, const KRVSurface& target) {
  return game.rowTable != nullptr && game.rowTableHeight == target.height &&
         game.rowTableWidth == target.width && game.rowTableEyeHeight == game.eyeHeight &&
         game.rowTableViewWidth == game.viewWidth && game.rowTableMipMode == game.mipMode;
}

}  // namespace render

void Game::buildRowTable(KRVSurface* target) {
  const int32_t w = target->width;
  const int32_t h = target->height;
  const int32_t rows = h - h / 2;
  if (rows <= 0) return;
  const float halfW = static_cast<float>(w) * 0.5f - 1.0f;

  if (rowTableHeight != h || rowTable == nullptr) {
    delete[] rowTable;
    rowTable = new (std::nothrow) FloorRow[rows];
    rowTableHeight = 0;
    if (rowTable == nullptr) return;
  }

  MipTexture* texture = floor != nullptr ? &floor->texture : nullptr;
  const bool usable = texture != nullptr && texture->levels != nullptr && texture->levelCount > 0;
  for (int32_t r = 0; r < rows; ++r) {
    FloorRow& row = rowTable[r];
    const float rf = static_cast<float>(r);
    // r = 0 is the horizon: e, depth and the span are infinite.
    const float e = r != 0 ? eyeHeight / rf : INFINITY;
    row.depth = e * viewWidth;
    row.halfSpan = halfW * e;
    row.texture = texture;
    if (!usable) {
      row.texScale = 0.0f;
      row.texStep = 0.0f;
      row.colMask = 0;
      row.rowMask = 0;
      row.texels = nullptr;
      row.level = 0;
      continue;
    }
    const render::FloorLevel level = render::floorLevel(mipMode, viewWidth, eyeHeight, 1.0f / floor->texelSize,
                                                         texture->levelCount, rf, e);
    row.texScale = level.scale;
    row.texStep = e * level.scale;
    row.colMask = static_cast<int32_t>(((texture->width - 1u) >> level.level) << 16);
    row.rowMask = static_cast<int32_t>(((texture->height - 1u) >> level.level) << 16);
    row.texels = texture->levels[level.level];
    row.level = level.level;
  }

  rowTableHeight = h;
  rowTableWidth = w;
  rowTableMipMode = mipMode;
  rowTableEyeHeight = eyeHeight;
  rowTableViewWidth = viewWidth;
}
