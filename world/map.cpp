// Map: construction, set-up, wall textures, teardown and the movement test.
#include "world/map.h"

#include <cmath>
#include <new>
#include <utility>

#include "world/game.h"
#include "world/level_file.h"
#include "world/level_layout.h"
#include "world/mip_texture.h"

Map::Map() {
  textures = new (std::nothrow) MipTexture*[kTextureSlots]();
}

Map::~Map() {
  if (textures != nullptr) {
    for (int code = 0; code < kTextureSlots; ++code) {
      delete textures[code];
      textures[code] = nullptr;
    }
  }
  delete[] textures;
  delete[] columnHits;
  delete[] columnRays;
  textures = nullptr;
  columnHits = nullptr;
  columnRays = nullptr;
  columnCount = 0;
}

bool Map::setGame(Game* owner) {
  game = owner;
  return true;
}

bool Map::setDimensions(float newCellSize, float newWallHeight) {
  cellSize = newCellSize;
  wallHeight = newWallHeight;
  return true;
}

bool Map::loadLayout() {
  width = level::kColumns;
  height = level::kRows;
  layout = level::kLayout;
  return true;
}

bool Map::setTexture(int code, const char* fileName) {
  if (textures == nullptr) return false;
  // Slots are indexed by the code as an unsigned byte.
  MipTexture*& slot = textures[static_cast<uint8_t>(code)];
  delete slot;
  slot = new (std::nothrow) MipTexture;
  if (slot == nullptr) return true;

  slot->setScreen(game != nullptr ? game->screen : nullptr);
  // Wall samplers address rows with the width's power of two, so wall
  // images are cropped to a square. A failed load leaves the slot's texture
  // empty; the reason is in the error sink.
  slot->load(fileName, MipTexture::Crop::kSquare);
  slot->buildShadedLevels(0.82f);
  return true;
}

bool Map::cellAt(float x, float y, int32_t& column, int32_t& row) const {
  const float cs = cellSize;
  // Written so that NaN counts as outside as well.
  if (!(x >= 0.0f && x < static_cast<float>(width) * cs && y >= 0.0f && y < static_cast<float>(height) * cs)) {
    return false;
  }
  column = static_cast<int32_t>(std::floor(x / cs));
  row = static_cast<int32_t>(std::floor(y / cs));
  // Rounding of x / cs for a cell size that is not a power of two must not
  // take the index past the last cell.
  if (column >= width) column = width - 1;
  if (row >= height) row = height - 1;
  return true;
}

bool Map::isFree(float x, float y) const {
  return level::standsFree(layout, width, height, cellSize, x, y);
}

bool Map::useCells(std::string cells, int32_t columns, int32_t rows) {
  if (columns <= 0 || rows <= 0 || cells.size() != static_cast<size_t>(columns) * static_cast<size_t>(rows)) {
    return false;
  }
  ownedCells = std::move(cells);
  width = columns;
  height = rows;
  layout = ownedCells.data();
  return true;
}
