// The whole frame: the 3D view, the overhead map and the help panel when
// they are shown, a notice, and the frame counter and help hint unless the
// counter is hidden. In the desktop mode the texts and their places grow
// with the screen, as far as both its sides allow.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/help_panel.h"
#include "app/language.h"
#include "lib/display/screen.h"
#include "lib/display/surface.h"
#include "lib/platform/i_display.h"
#include "world/game.h"

namespace {

constexpr uint32_t kNoticeColor = 0xE0E0E0;  // a light grey, over dark and light walls alike

// The hint of the language and the help key it was made for, made again
// only when either changes, so that an ordinary frame allocates nothing.
struct HintCache {
  int32_t language = -1;
  uint32_t helpKey = 0;
  int width = 0;  // at scale 1
  char text[96] = {};
};
HintCache hint;

const HintCache& hintFor(int32_t language, const KeyBindings* keys) {
  const KeyBindings defaults;
  const KeyBindings& bound = keys != nullptr ? *keys : defaults;
  if (hint.language != language || hint.helpKey != bound.key(Action::help)) {
    const std::string text = hintText(language == 1 ? Language::ru : Language::en, bound);
    std::snprintf(hint.text, sizeof hint.text, "%s", text.c_str());
    hint.language = language;
    hint.helpKey = bound.key(Action::help);
    hint.width = platform::textAdvance(hint.text, static_cast<int>(std::strlen(hint.text)));
  }
  return hint;
}

}  // namespace

void Game::renderFrame() {
  KRVSurface* back = screen->back;
  if (helpVisible != 0) {
    // A panel made for another screen size (the window was resized) is made again.
    const bool otherSize = helpSurface != nullptr && (helpBuiltWidth != screen->width || helpBuiltHeight != screen->height);
    if (helpSurface == nullptr || helpDirty || otherSize) buildHelpPanel(nullptr, 0, 0);
  }
  // The panel goes straight over the view: the threads drawing the view copy
  // it into their rows as they finish them. With the map between the two,
  // or where the view's pass does not copy it, it is copied after the view.
  platform::RowsCopy panelRows;
  const bool panelInRows = helpVisible != 0 && !mapVisible && back != nullptr && helpSurface->ddSurface != nullptr &&
                           helpSurface->beginRowsCopy(back, panelRows);
  rowsOverlay = panelInRows ? &panelRows : nullptr;
  rowsOverlayCopied = false;
  renderView();
  rowsOverlay = nullptr;

  const int scale = textScale();
  if (mapVisible) drawOverheadMap(back);
  if (helpVisible != 0) {
    if (rowsOverlayCopied) {
      platform::endRowsCopy(panelRows);
    } else if (helpSurface->ddSurface != nullptr) {
      helpSurface->blit(back, 0, 0, nullptr, nullptr);
    }
  }

  back->textScale = scale;
  if (noticeText != nullptr) {
    // Near the foot of the view; smaller where it would not fit across.
    const int width = platform::textAdvance(noticeText, static_cast<int>(std::strlen(noticeText)));
    const int noticeScale = 20 * scale + width * scale <= back->width ? scale : 1;
    const int lineHeight = platform::textLineHeight();
    back->textScale = noticeScale;
    back->drawText(20 * noticeScale, back->height - (lineHeight + 8) * noticeScale, kNoticeColor, nullptr, "%s",
                   noticeText);
    back->textScale = scale;
  }
  if (!hudHidden) {
    back->drawText(20 * scale, 0, help::kGrey, nullptr, "%4.1f FPS", screen->frameRate());
    // At 550 as on the 4:3 screen, moved left as far as it must to stay on
    // a narrower one.
    const HintCache& shown = hintFor(classicPictures ? 1 : language, classicPictures ? nullptr : helpKeys);
    const int x = classicPictures ? 550 * scale : std::max(0, std::min(550 * scale, back->width - (shown.width + 4) * scale));
    back->drawText(x, 0, help::kGrey, nullptr, "%s", shown.text);
  }
  back->textScale = 1;
}
