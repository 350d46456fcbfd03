// Per-column wall state of a raster pass from the ray caster's hits.
#include "render/wall_columns.h"

#include <algorithm>
#include <memory>
#include <new>

#include "world/map.h"
#include "world/mip_texture.h"

namespace render {

namespace {
bool avx2Allowed = true;
}  // namespace

bool useAvx2() {
  static const bool present = __builtin_cpu_supports("avx2");
  return present && avx2Allowed;
}

void allowAvx2(bool allowed) { avx2Allowed = allowed; }

bool prepareWallColumns(const Map& map, int width, int height, bool bilinear, const WallTables& tables) {
  bool byteMasks = true;
  for (int x = 0; x < tables.padded; ++x) {
    WallColumn& c = tables.columns[x];
    c = WallColumn{};
    tables.rowBegin[x] = 0;
    tables.rowEnd[x] = 0;
    if (x >= width || x >= map.columnCount || map.columnHits == nullptr) continue;
    const ColumnHit& hit = map.columnHits[x];
    const MipTexture* texture = hit.texture;
    if (texture == nullptr) continue;

    const int k = texture->widthLog2 - hit.level;
    const uint32_t* level = (hit.side == 0 ? texture->levels : texture->shadedLevels)[hit.level];
    if (k < 1 || level == nullptr) continue;  // never sampled: too small or missing

    // The first row y with y * 256 >= top, in 64 bits so no top overflows.
    const int64_t origin = (static_cast<int64_t>(hit.top) + 255) >> 8;
    const int64_t begin = std::clamp<int64_t>(origin, 0, height);
    const int64_t end = std::clamp<int64_t>(hit.bottom, 0, height);
    if (end <= begin) continue;

    c.vStep = hit.vStep;
    c.originRow = static_cast<int32_t>(origin);
    c.rowBegin = static_cast<int32_t>(begin);
    c.rowCount = static_cast<uint32_t>(end - begin);
    c.k = static_cast<uint32_t>(k);
    c.side = 1u << k;
    c.texture = texture;
    c.keepMask = texture->redMask | texture->greenMask | texture->blueMask;
    tables.rowBegin[x] = static_cast<int32_t>(begin);
    tables.rowEnd[x] = static_cast<int32_t>(end);
    if (bilinear) {
      const AxisFootprint u = bilinearAxis(hit.u, k);
      c.texels = level + u.index;
      c.fu = u.fraction;
      if (!masksAreWholeBytes(texture->redMask, texture->greenMask, texture->blueMask)) byteMasks = false;
    } else {
      c.texels = level + (hit.u >> (32 - k));
    }
  }
  return byteMasks;
}

bool wallTables(int width, WallTables& tables) {
  struct Storage {
    std::unique_ptr<WallColumn[]> columns;
    std::unique_ptr<int32_t[]> rowBegin, rowEnd;
    std::unique_ptr<uint64_t[]> coverage;
    int padded = 0;
  };
  static Storage storage;
  if (width <= 0) return false;
  if (width > storage.padded) {
    const int padded = (width + 63) / 64 * 64;
    storage.padded = 0;
    storage.columns.reset(new (std::nothrow) WallColumn[padded]);
    storage.rowBegin.reset(new (std::nothrow) int32_t[padded]);
    storage.rowEnd.reset(new (std::nothrow) int32_t[padded]);
    storage.coverage.reset(new (std::nothrow) uint64_t[padded / 64]);
    if (!storage.columns || !storage.rowBegin || !storage.rowEnd || !storage.coverage) return false;
    storage.padded = padded;
  }
  tables.columns = storage.columns.get();
  tables.rowBegin = storage.rowBegin.get();
  tables.rowEnd = storage.rowEnd.get();
  tables.coverage = storage.coverage.get();
  tables.padded = (width + 63) / 64 * 64;
  return true;
}

}  // namespace render
