// Runs of floor pixels along a row: the plain loop (one add, shift, mask and
// load per coordinate and pixel) and an AVX2 loop that forms the texel
// indices of eight pixels at once. Both write the same texels.
#pragma once

#include <cstdint>

#include "render/floor_rows.h"

namespace render {

// Columns [begin, end) of a row; span coordinates are those of column 0.
inline void drawFloorRun(uint32_t* out, const FloorSpan& span, int begin, int end) {
  uint32_t rowCoord = span.rowStart + static_cast<uint32_t>(begin) * span.rowStep;
  uint32_t colCoord = span.colStart + static_cast<uint32_t>(begin) * span.colStep;
  for (int x = begin; x < end; ++x) {
    out[x] = span.texel(rowCoord, colCoord);
    rowCoord += span.rowStep;
    colCoord += span.colStep;
  }
}

// The same with AVX2; only for a processor that has it (useAvx2).
void drawFloorRunAvx2(uint32_t* out, const FloorSpan& span, int begin, int end);

}  // namespace render
