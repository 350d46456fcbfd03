// Per-column wall state of a raster pass from the ray caster's hits.
#include "render/wall_columns.h"

#include <algorithm>
#include <memory>
#include <new>

#include "render/frame_pool.h"
#include "world/map.h"
#include "world/mip_texture.h"

namespace render {

namespace {
// Turns ray caster hits into per-column sampling state, held in buffers that outlive the frame.
// wallTables must run first: it points the tables at static storage and sets padded, the column
// range prepareWallColumns then covers. A column is reset to no wall, filled if its hit can be
// drawn, and copied by setLanes into the per-field arrays, while the columns' flags merge into one
// summary.
constexpr int kLaneFields = 6;  // the uint32_t arrays of WallLanes
constexpr int kWordsPerLine = 8;  // 64-bit words in a cache line
}  // namespace

bool setLanes(WallLanes& lanes, int x, const WallColumn& c, bool bilinear) {
  lanes.texels[x] = reinterpret_cast<uintptr_t>(bilinear ? c.rowPairs : c.texels);
  lanes.originRow[x] = c.originRow;
  lanes.vStep[x] = c.vStep;
  lanes.k[x] = c.k;
  lanes.down[x] = 32 - c.k;
  lanes.lastRow[x] = c.side - 1;
  lanes.fu[x] = c.fu;
  lanes.keepMask[x] = c.keepMask;
  // A row-pair entry takes 8 bytes, so a level with k = 14 spans 2^31 bytes and k = 15 would span
  // 2^33, past a 32-bit offset. The lanes are written even when this is false.
  return c.k <= 14 && !(bilinear && c.rowPairs == nullptr);
}

WallColumnsSummary prepareWallColumnRange(const Map& map, int width, int height, bool bilinear, WallTables& tables,
                                          int begin, int end) {
  WallColumnsSummary summary;
  for (int x = begin; x < end; ++x) {
    WallColumn& c = tables.columns[x];
    c = WallColumn{};
    // An empty row range, set before the checks so that each early continue leaves no wall. The
    // lane arrays are not reset, so read them only for columns whose rows show wall.
    tables.rowBegin[x] = 0;
    tables.rowEnd[x] = 0;
    if (x >= width || x >= map.columnCount || map.columnHits == nullptr) continue;
    const ColumnHit& hit = map.columnHits[x];
    const MipTexture* texture = hit.texture;
    if (texture == nullptr) continue;

    const int k = texture->widthLog2 - hit.level;
    const uint32_t* level = (hit.side == 0 ? texture->levels : texture->shadedLevels)[hit.level];
    // With k = 0 the nearest path would shift u by 32 bits, which is undefined, and a bilinear
    // footprint needs two rows.
    if (k < 1 || level == nullptr) continue;  // never sampled: too small or missing

    // The first row y with y * 256 >= top, in 64 bits so no top overflows.
    const int64_t origin = (static_cast<int64_t>(hit.top) + 255) >> 8;
    // Rows from here on: these names hide the column range of the parameters.
    const int64_t begin = std::clamp<int64_t>(origin, 0, height);
    const int64_t end = std::clamp<int64_t>(hit.bottom, 0, height);
    if (end <= begin) continue;

    c.vStep = hit.vStep;
    // Stays unclipped so that v is right for walls starting above the target: top = -1000 gives
    // -3, and row 0 samples 3 * vStep.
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
      // Pairs of the shaded levels follow the levelCount unshaded ones. An entry is two texels,
      // hence 2 * u.index.
      const uint32_t* pairs =
          texture->rowPairs != nullptr ? texture->rowPairs[(hit.side == 0 ? 0 : texture->levelCount) + hit.level] : nullptr;
      c.rowPairs = pairs != nullptr ? pairs + 2 * u.index : nullptr;
      if (!masksAreWholeBytes(texture->redMask, texture->greenMask, texture->blueMask)) summary.byteMasks = false;
    } else {
      // The top k bits of u pick the texel column: k = 5 and u = 0x80000000 give 16.
      c.texels = level + (hit.u >> (32 - k));
    }
    if (!setLanes(tables.lanes, x, c, bilinear)) summary.fitLanes = false;
  }
  return summary;
}

bool prepareWallColumns(const Map& map, int width, int height, bool bilinear, WallTables& tables) {
  const WallColumnsSummary summary = prepareWallColumnRange(map, width, height, bilinear, tables, 0, tables.padded);
  tables.lanes.fitLanes = summary.fitLanes;
  return summary.byteMasks;
}

bool wallTables(int width, WallTables& tables) {
  struct Storage {
    std::unique_ptr<WallColumn[]> columns;
    std::unique_ptr<int32_t[]> rowBegin, rowEnd;
    std::unique_ptr<uint64_t[]> coverage;
    std::unique_ptr<uint64_t[]> texels;
    std::unique_ptr<int32_t[]> originRow;
    std::unique_ptr<uint32_t[]> fields;  // vStep, k, down, lastRow, fu, keepMask
    int padded = 0;
    int coverageStride = 0;
  };
  // Shared by all callers. Growing frees the old arrays, so tables filled by an earlier call must
  // not be used afterwards.
  static Storage storage;
  if (width <= 0) return false;
  if (width > storage.padded) {
    const int padded = (width + 63) / 64 * 64;
    const int stride = (padded / 64 + kWordsPerLine - 1) / kWordsPerLine * kWordsPerLine;
    // Stays 0 if an allocation fails, so the next call allocates everything again.
    storage.padded = 0;
    storage.columns.reset(new (std::nothrow) WallColumn[padded]);
    storage.rowBegin.reset(new (std::nothrow) int32_t[padded]);
    storage.rowEnd.reset(new (std::nothrow) int32_t[padded]);
    // One cache line more, so the participants' parts can start on lines.
    storage.coverage.reset(
        new (std::nothrow) uint64_t[static_cast<size_t>(stride) * FramePool::kMaxThreads + kWordsPerLine]);
    storage.texels.reset(new (std::nothrow) uint64_t[padded]);
    storage.originRow.reset(new (std::nothrow) int32_t[padded]);
    storage.fields.reset(new (std::nothrow) uint32_t[static_cast<size_t>(padded) * kLaneFields]);
    if (!storage.columns || !storage.rowBegin || !storage.rowEnd || !storage.coverage || !storage.texels ||
        !storage.originRow || !storage.fields)
      return false;
    storage.padded = padded;
    storage.coverageStride = stride;
  }
  tables.columns = storage.columns.get();
  tables.rowBegin = storage.rowBegin.get();
  tables.rowEnd = storage.rowEnd.get();
  const uintptr_t coverage = reinterpret_cast<uintptr_t>(storage.coverage.get());
  tables.coverage = reinterpret_cast<uint64_t*>((coverage + 63) & ~uintptr_t{63});
  tables.coverageStride = storage.coverageStride;
  WallLanes& lanes = tables.lanes;
  lanes.texels = storage.texels.get();
  lanes.originRow = storage.originRow.get();
  uint32_t* fields = storage.fields.get();
  // Slices are spaced by the allocated size, which may exceed this width's.
  const size_t stride = static_cast<size_t>(storage.padded);
  lanes.vStep = fields;
  lanes.k = fields + stride;
  lanes.down = fields + 2 * stride;
  lanes.lastRow = fields + 3 * stride;
  lanes.fu = fields + 4 * stride;
  lanes.keepMask = fields + 5 * stride;
  // Follows this width, not the storage: 800 gives 832 even after a 1920-wide target.
  tables.padded = (width + 63) / 64 * 64;
  return true;
}

}  // namespace render
