// The 3D view of a frame: walls and floor through the ray caster and one of
// the raster passes, or the floor alone with walls off.
#include "lib/display/screen.h"
#include "lib/display/surface.h"
#include "world/game.h"

void Game::renderView() {
  if (screen == nullptr || screen->back == nullptr) return;
  KRVSurface* back = screen->back;
  viewWidth = projectionDistance();
  if (wallsEnabled != 0) {
    map.castRays(back);
    if (extraBuffering)
      drawSceneBanded(back);
    else
      drawScene(back);
  } else if (floor != nullptr) {
    floor->draw(back, 0);
  }
}
