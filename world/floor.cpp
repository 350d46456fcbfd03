// Floor: set-up of the ground texture and its scale (the floor pass itself
// belongs to the renderer).
#include "world/floor.h"

#include "world/game.h"

bool Floor::setup(Game* owner, const char* fileName, float worldUnitsPerTexel) {
  game = owner;
  texture.setScreen(owner != nullptr ? owner->screen : nullptr);
  // A ground image that fails to load leaves the texture empty; the reason
  // is in the error sink and start-up goes on.
  texture.load(fileName);
  texelSize = worldUnitsPerTexel;
  return true;
}
