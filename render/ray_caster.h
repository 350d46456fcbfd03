// The ray caster's steps, for a pass that casts the columns itself, range by
// range, beside other per-column work: the frame's shared state and the
// column tables made to fit the target, then the rays of any range of
// columns, in any order and on any thread.
#pragma once

#include <cstdint>

class KRVSurface;
class Map;

namespace render {

// What every column's ray shares within one frame.
struct RayFrame {
  int32_t columns;
  int32_t halfH;
  int32_t cellX;
  int32_t cellY;
};

// Makes the map's column tables fit the target (built only when the width or
// the projection changes) and sets up the frame. False when there is nothing
// to cast: no level, no textures, no columns, or no memory for the tables.
bool prepareRays(Map& map, const KRVSurface& target, RayFrame& frame);

// The rays of columns [begin, end) of frame.columns: each column reads only
// its own ray record and writes only its own hit.
void castColumns(const Map& map, const RayFrame& frame, int32_t begin, int32_t end);

}  // namespace render
