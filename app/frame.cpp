// The whole frame: the 3D view, the help panel when it is shown, and the
// frame counter and help hint, which are drawn on every frame. In the
// desktop mode the texts and their places grow with the height.
#include "app/help_panel.h"
#include "lib/display/screen.h"
#include "lib/display/surface.h"
#include "world/game.h"

void Game::renderFrame() {
  renderView();

  KRVSurface* back = screen->back;
  const int scale = textScale();
  if (helpVisible != 0) {
    // A panel made for another text size (the window was resized) is made again.
    const bool otherSize = helpSurface != nullptr && helpSurface->ddSurface != nullptr &&
                           helpSurface->width != help::kPanelWidth * scale;
    if (helpSurface == nullptr || helpDirty || otherSize) buildHelpPanel(nullptr, 0, 0);
    if (helpSurface->ddSurface != nullptr) helpSurface->blit(back, 0, 0, nullptr, nullptr);
  }

  back->textScale = scale;
  back->drawText(20 * scale, 0, help::kGrey, nullptr, "%4.1f FPS", screen->frameRate());
  back->drawText(550 * scale, 0, help::kGrey, nullptr, "%s", help::kHint.c_str());
  back->textScale = 1;
}
