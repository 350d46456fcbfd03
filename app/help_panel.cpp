// The help and settings panel: the controls on the left, the current settings
// on the right (or below, where that fits better), drawn once into a
// colour-keyed surface of its own and rebuilt after every key command while
// it is shown, and whenever the screen's size changed. Where even its
// smallest size does not fit, one line says what it needs.
#include "app/help_panel.h"

#include <algorithm>
#include <cstdio>

#include "app/language.h"
#include "lib/display/screen.h"
#include "lib/display/surface.h"
#include "lib/platform/i_display.h"
#include "world/game.h"

namespace help {
namespace {

constexpr int kGap = 12;

// A column at its place on the 4:3 panel while the texts before it end
// short of it, else a gap after them.
int columnAt(int place, int textsEnd) { return textsEnd < place ? place : textsEnd + kGap; }

int widest(const std::vector<PanelRow>& rows, std::string PanelRow::*field, int (*measure)(const std::string&)) {
  int most = 0;
  for (const PanelRow& row : rows) most = std::max(most, measure(row.*field));
  return most;
}

}  // namespace

PanelLayout layoutPanel(const PanelTexts& texts, bool stacked, int (*measure)(const std::string& text)) {
  PanelLayout layout;
  layout.stacked = stacked;
  const int lineHeight = std::max(platform::textLineHeight(), 1);
  const int labels = std::max(widest(texts.controls, &PanelRow::label, measure), measure(texts.controlsHeader));
  layout.keyX = columnAt(170, labels);
  const int keys = widest(texts.controls, &PanelRow::key, measure);
  const int pads = widest(texts.controls, &PanelRow::pad, measure);
  int leftEnd = layout.keyX + keys;
  if (pads > 0) {
    layout.padX = layout.keyX + keys + kGap;
    leftEnd = layout.padX + pads;
  }
  // The 4:3 panel's seven rows, a free row, then the other controls.
  const int extra = static_cast<int>(texts.controls.size() - texts.firstExtraControl);
  const int controlsBottom = kPanelHeight + (extra > 0 ? extra * kRowStep : 0);

  const int settingOrigin = stacked ? 0 : columnAt(350, leftEnd + kGap);
  layout.settingX = settingOrigin;
  layout.settingY = stacked ? controlsBottom + kRowStep : kRowStep;
  const int settingLabels =
      std::max(widest(texts.settings, &PanelRow::label, measure), measure(texts.settingsHeader));
  layout.valueX = columnAt(settingOrigin + 220, settingOrigin + settingLabels);
  // The values are the same words in every language; their keys stand where
  // the 4:3 panel has them, "MMX-2" running into its key as it does there.
  layout.settingKeyX = layout.valueX + 40;
  const int rightEnd = layout.settingKeyX + widest(texts.settings, &PanelRow::key, measure);
  const int settingsBottom = layout.settingY + static_cast<int>(texts.settings.size()) * kRowStep + lineHeight;

  layout.width = std::max({kPanelWidth, leftEnd, rightEnd});
  layout.height = std::max({kPanelHeight, controlsBottom, settingsBottom});
  return layout;
}

int panelScale(const PanelLayout& layout, int screenWidth, int screenHeight, int textScale) {
  const int fits = std::min(screenWidth / layout.width, screenHeight / layout.height);
  return std::min(fits, std::max(textScale, 1));
}

}  // namespace help

namespace {

using help::kHeaderColor;
using help::kKeyColor;
using help::kLabelColor;
using help::kValueColor;

int measureText(const std::string& text) { return platform::textAdvance(text.data(), static_cast<int>(text.size())); }

void drawLabel(KRVSurface* surface, int x, int y, uint32_t color, const std::string& text) {
  surface->drawText(x, y, color, nullptr, "%s", text.c_str());
}

}  // namespace

bool Game::buildHelpPanel(KRVSurface* target, int x0, int y0) {
  delete helpSurface;
  helpSurface = new KRVSurface;

  const Language shown = classicPictures || language == 1 ? Language::ru : Language::en;
  const KeyBindings defaults;
  PanelTexts texts = panelTexts(shown, helpKeys != nullptr && !classicPictures ? *helpKeys : defaults,
                                padConnected && !classicPictures,
                                PanelValues{mipMode, smoothMotion, wallsEnabled != 0, collisionEnabled != 0,
                                            extraBuffering, bilinearMode});
  // The demos of the first formats hold the 4:3 panel alone.
  if (classicPictures) texts.controls.resize(texts.firstExtraControl);
  const int screenWidth = screen != nullptr ? screen->width : help::kPanelWidth;
  const int screenHeight = screen != nullptr ? screen->height : help::kPanelHeight;
  helpBuiltWidth = screenWidth;
  helpBuiltHeight = screenHeight;

  // Side by side where that fits as large as stacked, else stacked.
  const help::PanelLayout side = help::layoutPanel(texts, false, &measureText);
  const help::PanelLayout stacked = help::layoutPanel(texts, true, &measureText);
  const int sideScale = help::panelScale(side, screenWidth, screenHeight, textScale());
  const int stackedScale = help::panelScale(stacked, screenWidth, screenHeight, textScale());
  const help::PanelLayout classic;
  const help::PanelLayout& layout = classicPictures ? classic : stackedScale > sideScale ? stacked : side;
  const int s = classicPictures ? textScale() : std::max(sideScale, stackedScale);

  // Too small even at scale 1: one line in place of the panel.
  char tooSmall[160] = {};
  int width = layout.width * s;
  int height = layout.height * s;
  if (s == 0) {
    std::snprintf(tooSmall, sizeof tooSmall, translated(shown, "The help needs a window of %dx%d"), side.width,
                  side.height);
    width = std::max(measureText(tooSmall), 1);
    height = help::kRowStep + std::max(platform::textLineHeight(), 1);
  }

  // A panel that cannot be created stays an empty surface: the frame skips
  // its copy, and the next key command tries again.
  const bool created = helpSurface->create(screen, KRVST_AUTO, width, height, 0, nullptr, false);
  if (created) {
    helpSurface->setColorKey(0);
    helpSurface->useColorKey(true);
  }

  KRVSurface* surface = target;
  if (surface == nullptr) {
    if (!created) return true;
    surface = helpSurface;
    surface->clear(0);
  }
  if (s == 0) {
    drawLabel(surface, x0, y0 + help::kRowStep, kHeaderColor, tooSmall);
    return true;
  }
  const int scaleBefore = surface->textScale;
  surface->textScale = s;

  drawLabel(surface, x0, y0 + help::kRowStep * s, kHeaderColor, texts.controlsHeader);
  int y = y0 + 2 * help::kRowStep * s;
  for (size_t i = 0; i < texts.controls.size(); ++i) {
    // The 4:3 panel's rows end above its foot; the others follow a free row.
    if (i == texts.firstExtraControl) y = y0 + help::kPanelHeight * s;
    const PanelRow& row = texts.controls[i];
    drawLabel(surface, x0, y, kLabelColor, row.label);
    drawLabel(surface, x0 + layout.keyX * s, y, kKeyColor, row.key);
    if (!row.pad.empty() && layout.padX > 0) drawLabel(surface, x0 + layout.padX * s, y, kKeyColor, row.pad);
    y += help::kRowStep * s;
  }

  const int settingX = x0 + layout.settingX * s;
  drawLabel(surface, settingX, y0 + layout.settingY * s, kHeaderColor, texts.settingsHeader);
  y = y0 + (layout.settingY + help::kRowStep) * s;
  for (const PanelRow& row : texts.settings) {
    drawLabel(surface, settingX, y, kLabelColor, row.label);
    if (row.hasValue) drawLabel(surface, x0 + layout.valueX * s, y, kValueColor, row.value);
    if (!row.key.empty()) drawLabel(surface, x0 + layout.settingKeyX * s, y, kKeyColor, row.key);
    y += help::kRowStep * s;
  }
  surface->textScale = scaleBefore;
  return true;
}
