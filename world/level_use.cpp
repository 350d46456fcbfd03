// Putting a level read from a file in place: its textures loaded into new
// slots beside the ones in use, then grid, textures and floor exchanged at
// once, so that a level whose texture fails leaves the walk as it was.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>

#include "lib/diag/error_sink.h"
#include "lib/image/file_loader.h"
#include "world/game.h"
#include "world/mip_texture.h"

namespace {

// Where a texture of the level is read from: beside the level file when it
// is there, else the name as the built-in textures are looked up.
std::string texturePath(const level::Level& newLevel, const std::string& file) {
  if (file.empty() || file[0] == '/' || newLevel.folder.empty()) return file;
  const std::filesystem::path beside = std::filesystem::path(newLevel.folder) / file;
  std::error_code error;
  if (std::filesystem::is_regular_file(beside, error)) return beside.string();
  return file;
}

// Why the last load failed, from the error sink and the file loader.
std::string loadFailure() {
  std::string why = errorSink.lastMessage();
  if (!fileLoader.failure.empty()) why += ": " + fileLoader.failure;
  return why;
}

}  // namespace

bool Game::useLevel(const level::Level& newLevel, bool keepCamera, std::string& fault, bool namedTexturesRequired) {
  if (map.textures == nullptr || floor == nullptr) {
    fault = level::faultLine(newLevel.fileName, 1, 1, "the walk has no map to take the level");
    return false;
  }
  std::unique_ptr<MipTexture*[]> slots(new (std::nothrow) MipTexture*[Map::kTextureSlots]());
  MipTexture newFloor;
  if (slots == nullptr) {
    fault = level::faultLine(newLevel.fileName, 1, 1, "out of memory for the textures");
    return false;
  }
  auto dropSlots = [&] {
    for (int code = 0; code < Map::kTextureSlots; ++code) delete slots[code];
  };
  std::vector<TextureSize> sizes;
  for (const level::TextureName& name : newLevel.textures) {
    MipTexture* texture = name.code == 0 ? &newFloor : new (std::nothrow) MipTexture;
    if (texture == nullptr) {
      dropSlots();
      fault = level::faultLine(newLevel.fileName, name.line, name.column, "out of memory for the textures");
      return false;
    }
    if (name.code != 0) slots[static_cast<unsigned char>(name.code)] = texture;
    texture->setScreen(screen);
    const std::string path = texturePath(newLevel, name.file);
    const bool loaded =
        texture->load(path.c_str(), name.code == 0 ? MipTexture::Crop::kPowerOfTwo : MipTexture::Crop::kSquare) == 0;
    if (name.code != 0) texture->buildShadedLevels(0.82f);
    const bool usable = loaded && (name.code == 0 || texture->usableAsWall());
    if (!usable && name.line != 0 && namedTexturesRequired) {
      // A texture the file names must be there: the level is refused.
      const std::string why = loaded ? "too small for a wall (it needs 2 x 2 pixels or more)" : loadFailure();
      dropSlots();
      fault = level::faultLine(newLevel.fileName, name.line, name.column,
                               "cannot load texture '" + name.file + "': " + why);
      return false;
    }
    if (!usable) {
      // A default texture that is missing leaves its walls (or the floor)
      // empty, as on the built-in level.
      std::fprintf(stderr, "Could not load texture %s: %s\n", name.file.c_str(), loadFailure().c_str());
    }
    sizes.push_back(TextureSize{name.code, name.file, usable ? texture->width : 0, usable ? texture->height : 0});
  }

  // Everything loaded: the exchange.
  std::string cells = newLevel.cells;
  if (!map.useCells(std::move(cells), newLevel.width, newLevel.height)) {
    dropSlots();
    fault = level::faultLine(newLevel.fileName, 1, 1, "the grid does not fit its sizes");
    return false;
  }
  for (int code = 0; code < Map::kTextureSlots; ++code) std::swap(map.textures[code], slots[code]);
  dropSlots();  // now the old level's textures
  floor->texture.swap(newFloor);
  // The floor rows point at the old floor's texels: made again next frame.
  rowTableHeight = 0;
  currentLevel = newLevel;
  levelTextures = std::move(sizes);
  if (!keepCamera || !map.isFree(posX, posY)) {
    posX = newLevel.startX;
    posY = newLevel.startY;
    heading = newLevel.startHeading;
    velocityX = 0.0f;
    velocityY = 0.0f;
  }
  return true;
}
