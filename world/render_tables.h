// The per-column and per-row records the renderer keeps between its steps:
// ColumnRay (constants of a screen column), ColumnHit (what a column's ray
// met) and FloorRow (constants of a floor row). The Map and the Game own the
// arrays; the renderer fills them.
#pragma once

#include <cstdint>

class MipTexture;

struct ColumnRay {
  float angleOffset;     // ray angle relative to the heading, radians
  float distanceFactor;  // eye to this column's point of the projection plane, pixels
};

struct ColumnHit {
  int32_t top;          // first wall row, 24.8 fixed point; may be negative
  int32_t bottom;       // first row below the wall
  MipTexture* texture;  // none: the column shows no wall (other fields unused)
  uint32_t vStep;       // texture advance per row; 2^32 is one texture height
  uint32_t u;           // horizontal texture coordinate; 2^32 is one texture width
  uint8_t level;        // MIP level
  uint8_t side;         // 1: darkened texel set, 0: plain
};

struct FloorRow {
  float texScale;       // texels per world unit at the row's level
  float texStep;        // texels per pixel along the row
  float depth;          // distance of the row's floor along the view direction
  float halfSpan;       // lateral offset of the row's last column
  int32_t colMask;      // ((width - 1) >> level) << 16
  int32_t rowMask;      // ((height - 1) >> level) << 16
  MipTexture* texture;  // the floor's texture
  uint32_t* texels;     // plain texels of the row's level
  uint8_t level;
};
