// The AVX2 run drawers where the build has no AVX2 (WebAssembly): the
// vector path never chooses AVX2 there, and these only hand the whole run
// to the plain forms, so that the callers need no second shape.
#include "render/floor_runs.h"
#include "render/wall_runs.h"

namespace render {

void drawFloorRunAvx2(uint32_t* out, const FloorSpan& span, int begin, int end) { drawFloorRun(out, span, begin, end); }

int drawWallRunAvx2(LaneFilter /*filter*/, uint32_t* /*out*/, int /*y*/, const WallLanes& /*lanes*/, int begin,
                    int /*end*/) {
  return begin;
}

}  // namespace render
