// The grid ray caster: one ray per target column through the level grid,
// first against the vertical grid lines, then against the horizontal ones,
// giving each column its wall span, texture coordinates, MIP level and
// shading side; the columns are shared out among the frame pool's threads
// (the raster passes cast range by range themselves, ray_caster.h). Also the
// smallest wall top, where the raster pass starts.
#include <cmath>
#include <limits>
#include <new>

#include "lib/display/surface.h"
#include "render/fixed_point.h"
#include "render/frame_pool.h"
#include "render/ray_caster.h"
#include "world/game.h"
#include "world/map.h"
#include "world/mip_texture.h"

namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;
constexpr float kThreeHalfPi = 4.712389f;
constexpr float kTwoPi = 6.2831855f;
// Squared distance when no wall was met: beyond every wall, however large
// the grid (a finite cap would hide the far walls of a big level).
constexpr double kNothingMet = std::numeric_limits<double>::infinity();
constexpr double kTwoTo32 = 4294967296.0;
// Texels per screen row (16.16) up to which a MIP level is fine enough.
constexpr uint32_t kTexelsPerRowLimit = 0x20000;

// A cell index from a position, held within one cell of the grid on either
// side: positions far outside (collision off) then behave exactly like
// positions just outside, and stepping from them cannot overflow.
int32_t cellIndex(float position, float invCell, int32_t cells) {
  int32_t index = render::truncToInt32(position * invCell);
  if (index < -2) index = -2;
  if (index > cells + 1) index = cells + 1;
  return index;
}

double squaredDistance(float dx, float dy) {
  return static_cast<double>(dy) * dy + static_cast<double>(dx) * dx;
}

// The smallest level L with (k >> L) <= 2 texels per row, capped at the last
// level a wall sampler may read (one above 1 x 1).
uint8_t wallLevel(uint32_t vStep, const MipTexture& texture) {
  const uint32_t k = (vStep >> 16) * texture.height;
  int level = 0;
  if (k > kTexelsPerRowLimit) {
    for (;;) {
      if (level >= texture.levelCount - 1) break;
      ++level;
      if ((k >> level) <= kTexelsPerRowLimit) break;
    }
  }
  if (level > texture.widthLog2 - 1) level = texture.widthLog2 - 1;
  return static_cast<uint8_t>(level);
}

}  // namespace

namespace render {

bool prepareRays(Map& map, const KRVSurface& target, RayFrame& frame) {
  if (map.game == nullptr || map.layout == nullptr || map.textures == nullptr) return false;
  const Game& camera = *map.game;
  const int32_t columns = target.width;
  if (columns <= 0) return false;

  const float invCell = 1.0f / map.cellSize;
  frame.columns = columns;
  frame.halfH = target.height / 2;
  frame.cellX = cellIndex(camera.posX, invCell, map.width);
  frame.cellY = cellIndex(camera.posY, invCell, map.height);

  // A new width, or a new projection distance at the same width (the
  // desktop mode's window made taller or shorter), makes the tables again.
  if (columns != map.columnCount || camera.viewWidth != map.columnViewWidth) {
    delete[] map.columnHits;
    delete[] map.columnRays;
    map.columnHits = nullptr;
    map.columnRays = nullptr;
    map.columnCount = 0;
  }
  if (map.columnHits == nullptr || map.columnRays == nullptr) {
    delete[] map.columnHits;
    delete[] map.columnRays;
    map.columnHits = new (std::nothrow) ColumnHit[columns];
    map.columnRays = new (std::nothrow) ColumnRay[columns];
    if (map.columnHits == nullptr || map.columnRays == nullptr) {
      delete[] map.columnHits;
      delete[] map.columnRays;
      map.columnHits = nullptr;
      map.columnRays = nullptr;
      return false;
    }
    map.columnCount = columns;
    map.columnViewWidth = camera.viewWidth;
    for (int32_t i = 0; i < columns; ++i) {
      const float t = static_cast<float>(i - columns / 2);
      map.columnRays[i].angleOffset = kHalfPi - std::atan(t / camera.viewWidth);
      map.columnRays[i].distanceFactor = std::hypot(camera.viewWidth, t);
    }
  }
  return true;
}

void castColumns(const Map& map, const RayFrame& frame, int32_t begin, int32_t end) {
  const Game& camera = *map.game;
  const float cellSize = map.cellSize;
  const float wallHeight = map.wallHeight;
  const int32_t width = map.width;
  const int32_t height = map.height;
  const char* layout = map.layout;
  const float invCell = 1.0f / cellSize;
  const int32_t cellX = frame.cellX;
  const int32_t cellY = frame.cellY;
  const int32_t halfH = frame.halfH;
  const float posX = camera.posX;
  const float posY = camera.posY;
  for (int32_t i = begin; i < end; ++i) {
    float theta = map.columnRays[i].angleOffset + camera.heading;
    if (theta > kTwoPi) theta -= kTwoPi;
    if (theta < 0.0f) theta += kTwoPi;
    const int32_t stepY = theta <= kPi ? 1 : -1;
    const int32_t stepX = (theta <= kHalfPi || theta >= kThreeHalfPi) ? 1 : -1;
    const float tanTheta = std::tan(theta);

    double d2 = kNothingMet;
    float offset = 0.0f;
    uint8_t side = 1;
    char code = ' ';

    // Vertical grid lines (constant x).
    int32_t ix = cellX + stepX;
    if (ix >= 0) {
      float x = static_cast<float>(stepX > 0 ? ix : ix + 1) * cellSize;
      float y = (x - posX) * tanTheta + posY;
      const float dx = static_cast<float>(stepX) * cellSize;
      const float dy = dx * tanTheta;
      while (ix < width) {
        const int32_t row = render::truncToInt32(y * invCell);
        if (row < 0 || row >= height) break;
        const char c = layout[row * width + ix];
        if (c == ' ') {
          ix += stepX;
          x += dx;
          y += dy;
          if (ix < 0) break;
          continue;
        }
        code = c;
        d2 = squaredDistance(x - posX, y - posY);
        offset = y - static_cast<float>(row) * cellSize;
        if (stepX > 0) {
          offset = cellSize - offset;
          side = 0;
        }
        break;
      }
    }

    // Horizontal grid lines (constant y). A ray along the x axis has an
    // infinite cotangent: its crossings lie at infinity (or are NaN when the
    // eye is on the line), and both end the pass below.
    const float cot = tanTheta != 0.0f ? 1.0f / tanTheta : INFINITY;
    int32_t iy = cellY + stepY;
    if (iy >= 0) {
      float y = static_cast<float>(stepY > 0 ? iy : iy + 1) * cellSize;
      float x = (y - posY) * cot + posX;
      const float dy = static_cast<float>(stepY) * cellSize;
      const float dx = dy * cot;
      while (iy < height) {
        const int32_t column = render::truncToInt32(x * invCell);
        const float q = static_cast<float>(squaredDistance(x - posX, y - posY));
        if (q > d2) break;
        if (column < 0 || column >= width) break;
        const char c = layout[iy * width + column];
        if (c == ' ') {
          iy += stepY;
          y += dy;
          x += dx;
          if (iy < 0) break;
          continue;
        }
        code = c;
        d2 = q;
        offset = x - static_cast<float>(column) * cellSize;
        if (stepY > 0) {
          side = 1;
        } else {
          offset = cellSize - offset;
          side = 0;
        }
        break;
      }
    }

    ColumnHit& hit = map.columnHits[i];
    MipTexture* texture = code == ' ' ? nullptr : map.textures[static_cast<unsigned char>(code)];
    // A texture that failed to load (or cannot be sampled as a wall) makes an
    // invisible wall: the ray stops, the column shows no wall.
    if (texture != nullptr && !texture->usableAsWall()) texture = nullptr;
    hit.texture = texture;
    if (texture == nullptr) continue;

    // Pixels per world unit; infinite when the eye stands on the wall.
    const float s = static_cast<float>(map.columnRays[i].distanceFactor / std::sqrt(d2));
    hit.u = render::truncLow32(static_cast<double>(offset / cellSize) * kTwoTo32);
    // Beyond 2^32 (a wall less than a pixel high) the step saturates; the
    // wall then takes the coarsest level.
    hit.vStep = render::truncToUint32Saturated(kTwoTo32 / static_cast<double>(s * wallHeight));
    hit.bottom = render::truncToInt32(static_cast<float>(halfH) + s * camera.eyeHeight);
    hit.top = render::truncToInt32((static_cast<float>(halfH) - s * (wallHeight - camera.eyeHeight)) * 256.0f);
    hit.level = camera.mipMode > 0 ? wallLevel(hit.vStep, *texture) : 0;
    hit.side = side;
  }
}

}  // namespace render

bool Map::castRays(KRVSurface* target) {
  render::RayFrame frame{};
  if (target == nullptr || !render::prepareRays(*this, *target, frame)) return true;
  // The raster pass follows at once.
  render::framePool().parallelFor(
      frame.columns, 16, [&](int begin, int end, int) { render::castColumns(*this, frame, begin, end); }, true);
  return true;
}

float Map::firstWallRow() const {
  float smallest = 1000000.0f;
  for (int32_t i = 0; i < columnCount; ++i) {
    if (columnHits[i].texture == nullptr) continue;
    const float top = static_cast<float>(columnHits[i].top);
    if (top < smallest) smallest = top;
  }
  return smallest / 256.0f;
}
