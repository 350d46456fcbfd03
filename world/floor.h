// Floor: the ground texture with its scale, and the walls-off floor pass.
#pragma once

#include "world/mip_texture.h"

class Game;
class KRVSurface;

class Floor {
 public:
  Floor() = default;

  bool setup(Game* owner, const char* fileName, float worldUnitsPerTexel);
  // Draws every row below the horizon from firstRow on; false when the
  // target cannot be locked.
  bool draw(KRVSurface* target, int firstRow);

  Game* game = nullptr;
  float texelSize = 0.0f;
  MipTexture texture;
};
