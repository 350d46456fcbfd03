// The 3D view of a frame: walls and floor through one of the raster passes
// (which cast the rays), or the floor alone with walls off. The view writes
// every pixel of the back surface (0 where it shows nothing), so the frame
// needs no clear before it; where a pass cannot draw, the surface is cleared
// instead.
#include "lib/display/screen.h"
#include "lib/display/surface.h"
#include "render/floor_pass.h"
#include "world/game.h"

void Game::renderView() {
  if (screen == nullptr || screen->back == nullptr) return;
  KRVSurface* back = screen->back;
  viewWidth = projectionDistance();
  if (wallsEnabled != 0) {
    // The banded pass fills what it does not draw itself.
    if (extraBuffering) {
      drawSceneBanded(back);
    } else if (!drawScene(back)) {
      back->clear(0);
    }
  } else if (floor == nullptr || !render::drawFloor(*floor, back, 0, true)) {
    back->clear(0);
  }
}
