// Map: the level grid (the built-in 40 x 20 one, or one read from a file), its cell and wall sizes, one wall
// texture per cell code, and the ray caster's per-column tables.
#pragma once

#include <cstdint>
#include <string>

#include "world/render_tables.h"

class Game;
class KRVSurface;
class MipTexture;

class Map {
 public:
  static constexpr int kTextureSlots = 256;

  Map();
  ~Map();

  Map(const Map&) = delete;
  Map& operator=(const Map&) = delete;

  bool setGame(Game* owner);
  bool setDimensions(float newCellSize, float newWallHeight);
  bool loadLayout();
  // A grid of its own instead of the built-in one: columns x rows cells, row
  // after row, ' ' open. False (and nothing changed) when the sizes do not fit.
  bool useCells(std::string cells, int32_t columns, int32_t rows);
  bool setTexture(int code, const char* fileName);

  // The camera may stand at (x, y): inside the grid, in an open cell, and no
  // solid cell or grid edge within 0.05 cells along either axis.
  bool isFree(float x, float y) const;
  // The cell that holds (x, y): false when the point lies outside the grid
  // (x = 0 and y = 0 are inside, width x cellSize and height x cellSize are
  // not; NaN is outside).
  bool cellAt(float x, float y, int32_t& column, int32_t& row) const;

  // One ray per column of the target; fills columnHits. Always true. The
  // raster passes cast their own, beside their other per-column work.
  bool castRays(KRVSurface* target);
  // The smallest wall top over the columns, in rows.
  float firstWallRow() const;

  // The texture of a cell code; the code's byte is read unsigned, so codes
  // above 127 have slots of their own too.
  MipTexture* textureFor(char code) const { return textures[static_cast<unsigned char>(code)]; }

  const char* layout = nullptr;
  float cellSize = 0.0f;
  Game* game = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  float wallHeight = 0.0f;
  MipTexture** textures = nullptr;
  ColumnHit* columnHits = nullptr;
  int32_t columnCount = 0;
  float columnViewWidth = 0.0f;  // the projection distance columnRays were made for
  ColumnRay* columnRays = nullptr;
  // The cells of a level read from a file; layout points into them.
  std::string ownedCells;
};
