// The walls-off floor pass: every row below the horizon in perspective, each
// row's constants computed on the fly, then one add, shift, mask and load per
// pixel.
#include <algorithm>
#include <cstddef>
#include <cmath>

#include "lib/display/surface.h"
#include "render/fixed_point.h"
#include "render/floor_rows.h"
#include "world/floor.h"
#include "world/game.h"

namespace {

void drawFloorRow(uint32_t* out, int width, const render::FloorSpan& span) {
  uint32_t rowCoord = span.rowStart;
  uint32_t colCoord = span.colStart;
  for (int x = 0; x < width; ++x) {
    out[x] = span.texel(rowCoord, colCoord);
    rowCoord += span.rowStep;
    colCoord += span.colStep;
  }
}

}  // namespace

bool Floor::draw(KRVSurface* target, int firstRow) {
  if (target == nullptr || !target->lock()) return false;
  // A ground texture that failed to load is never looked up: the floor rows
  // keep what the target held.
  if (game == nullptr || texture.levels == nullptr || texture.levelCount == 0) {
    target->unlock();
    return true;
  }

  const float c = std::cos(game->heading);
  const float s = std::sin(game->heading);
  const int w = target->width;
  const int h = target->height;
  const float left = -static_cast<float>(w) * 0.5f;
  const float g0 = 1.0f / texelSize;

  for (int y = std::max(h / 2 + 1, firstRow); y < h; ++y) {
    const float d = static_cast<float>(y) - static_cast<float>(h) * 0.5f;
    const float e = game->eyeHeight / d;
    const float depth = e * game->viewWidth;
    const float lateral = e * left;
    const render::FloorLevel level =
        render::floorLevel(game->mipMode, game->viewWidth, game->eyeHeight, g0, texture.levelCount, d, e);
    const float g = level.scale;
    const uint32_t* texels = texture.levels[level.level];
    if (texels == nullptr) continue;

    render::FloorSpan span;
    span.texels = texels;
    span.colStart = render::truncLow32(-g * (game->posX + c * lateral - s * depth) * 65536.0f);
    span.rowStart = render::truncLow32(g * (game->posY + s * lateral + c * depth) * 65536.0f);
    span.colStep = render::truncLow32(-c * e * g * 65536.0f);
    span.rowStep = render::truncLow32(s * e * g * 65536.0f);
    span.shift = texture.widthLog2 - level.level;
    span.rowMask = (texture.height - 1u) >> level.level;
    span.colMask = (texture.width - 1u) >> level.level;
    drawFloorRow(reinterpret_cast<uint32_t*>(target->pixels + static_cast<std::ptrdiff_t>(y) * target->pitch), w,
                 span);
  }

  target->unlock();
  return true;
}
