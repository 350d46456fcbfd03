// The walls-off floor pass: every row below the horizon in perspective, each
// row's constants computed on the fly, then one add, shift, mask and load per
// pixel.
#include <algorithm>
#include <cstddef>
#include <cmath>

#include "lib/display/surface.h"
#include "render/fixed_point.h"
#include "render/floor_rows.h"
#include "render/floor_runs.h"
#include "render/wall_columns.h"
#include "world/floor.h"
#include "world/game.h"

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
  const bool avx2 = render::useAvx2();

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
    uint32_t* out = reinterpret_cast<uint32_t*>(target->pixels + static_cast<std::ptrdiff_t>(y) * target->pitch);
    if (avx2) {
      render::drawFloorRunAvx2(out, span, 0, w);
    } else {
      render::drawFloorRun(out, span, 0, w);
    }
  }

  target->unlock();
  return true;
}
