// The whole frame: the 3D view, the help panel when it is shown, and the
// frame counter and help hint, which are drawn on every frame.
#include "app/help_panel.h"
#include "lib/display/screen.h"
#include "lib/display/surface.h"
#include "world/game.h"

void Game::renderFrame() {
  renderView();

  KRVSurface* back = screen->back;
  if (helpVisible != 0) {
    if (helpSurface == nullptr || helpDirty) buildHelpPanel(nullptr, 0, 0);
    if (helpSurface->ddSurface != nullptr) helpSurface->blit(back, 0, 0, nullptr, nullptr);
  }

  back->drawText(20, 0, help::kGrey, nullptr, "%4.1f FPS", screen->frameRate());
  back->drawText(550, 0, help::kGrey, nullptr, "%s", help::kHint.c_str());
}
