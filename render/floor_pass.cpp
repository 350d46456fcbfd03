// The walls-off floor pass: every row below the horizon in perspective, each
// row's constants computed on the fly, then one add, shift, mask and load per
// pixel. The rows are shared out among the frame pool's threads.
#include "render/floor_pass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "lib/display/surface.h"
#include "render/fixed_point.h"
#include "render/floor_rows.h"
#include "render/floor_runs.h"
#include "render/frame_pool.h"
#include "render/vector_path.h"
#include "world/floor.h"
#include "world/game.h"

namespace render {
namespace {

// What every row of one floor pass shares.
struct FloorFrame {
  const Floor* floor;
  const Game* game;
  uint8_t* pixels;
  std::ptrdiff_t pitch;
  int width;
  int height;
  int start;       // the first floor row
  bool fillAbove;  // rows above `start` get 0 (but for those known to hold it)
  platform::ZeroRows zero;
  bool textured;   // the ground texture has levels
  float c, s;      // cos and sin of the heading
  bool avx2;
};

void drawFloorRow(const FloorFrame& f, int y) {
  uint32_t* out = reinterpret_cast<uint32_t*>(f.pixels + static_cast<std::ptrdiff_t>(y) * f.pitch);
  if (y < f.start || !f.textured) {
    // Above the floor, or a ground texture that failed to load (never looked
    // up): 0 where the pass fills, else what the target held.
    const bool zeroAlready = y < f.start && f.zero.holds(y);
    if (f.fillAbove && !zeroAlready) std::memset(out, 0, static_cast<size_t>(f.width) * sizeof(uint32_t));
    return;
  }
  const Game& game = *f.game;
  const MipTexture& texture = f.floor->texture;
  const float d = static_cast<float>(y) - static_cast<float>(f.height) * 0.5f;
  const float e = game.eyeHeight / d;
  const float depth = e * game.viewWidth;
  const float left = -static_cast<float>(f.width) * 0.5f;
  const float lateral = e * left;
  const float g0 = 1.0f / f.floor->texelSize;
  const FloorLevel level = floorLevel(game.mipMode, game.viewWidth, game.eyeHeight, g0, texture.levelCount, d, e);
  const float g = level.scale;
  const uint32_t* texels = texture.levels[level.level];
  if (texels == nullptr) {
    if (f.fillAbove) std::memset(out, 0, static_cast<size_t>(f.width) * sizeof(uint32_t));
    return;
  }

  FloorSpan span;
  span.texels = texels;
  span.colStart = truncLow32(-g * (game.posX + f.c * lateral - f.s * depth) * 65536.0f);
  span.rowStart = truncLow32(g * (game.posY + f.s * lateral + f.c * depth) * 65536.0f);
  span.colStep = truncLow32(-f.c * e * g * 65536.0f);
  span.rowStep = truncLow32(f.s * e * g * 65536.0f);
  span.shift = texture.widthLog2 - level.level;
  span.rowMask = (texture.height - 1u) >> level.level;
  span.colMask = (texture.width - 1u) >> level.level;
  if (f.avx2) {
    drawFloorRunAvx2(out, span, 0, f.width);
  } else {
    drawFloorRun(out, span, 0, f.width);
  }
}

}  // namespace

bool drawFloor(Floor& floor, KRVSurface* target, int firstRow, bool fillAbove) {
  if (target == nullptr) return false;
  // Read before the lock, which tells the surface that anything may change.
  const platform::ZeroRows zero = target->knownZeroRows();
  if (!target->lock()) return false;
  FloorFrame f{};
  f.zero = zero;
  f.floor = &floor;
  f.game = floor.game;
  f.pixels = target->pixels;
  f.pitch = target->pitch;
  f.width = target->width;
  f.height = target->height;
  // The horizon row itself is not drawn.
  f.start = std::max(f.height / 2 + 1, firstRow);
  f.fillAbove = fillAbove;
  f.textured = floor.game != nullptr && floor.texture.levels != nullptr && floor.texture.levelCount != 0;
  if (f.game != nullptr) {
    f.c = std::cos(f.game->heading);
    f.s = std::sin(f.game->heading);
  }
  f.avx2 = vectorPath() == VectorPath::kAvx2;

  const int begin = fillAbove ? 0 : std::min(f.start, f.height);
  if (f.width > 0 && begin < f.height && (f.textured || fillAbove)) {
    framePool().parallelFor(f.height - begin, 2, [&](int first, int end, int) {
      for (int y = begin + first; y < begin + end; ++y) drawFloorRow(f, y);
    });
  }
  target->unlock();
  if (fillAbove) target->setKnownZeroRows(0, std::min(f.start, f.height));
  return true;
}

}  // namespace render

bool Floor::draw(KRVSurface* target, int firstRow) { return render::drawFloor(*this, target, firstRow, false); }
