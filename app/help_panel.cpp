// The help and settings panel: the controls on the left, the current settings
// on the right, drawn once into a colour-keyed surface of its own and rebuilt
// after every key command while it is shown.
#include "app/help_panel.h"

#include "lib/display/surface.h"
#include "world/game.h"

namespace {

using help::kHeaderColor;
using help::kKeyColor;
using help::kLabelColor;
using help::kValueColor;

struct ControlRow {
  const char* label;
  const char* key;
};

constexpr auto kControlsHeader = cp1251(u8"Управление:");
constexpr auto kForward = cp1251(u8"Двигаться вперед/назад");
constexpr auto kForwardKey = cp1251(u8"Стрелка вверх/вниз");
constexpr auto kStrafe = cp1251(u8"Шаг влево/вправо");
constexpr auto kStrafeKey = cp1251(u8"Стрелка влево/вправо");
constexpr auto kTurn = cp1251(u8"Поворот влево/вправо");
constexpr auto kTurnKey = cp1251(u8"Мышь");
constexpr auto kUp = cp1251(u8"Двигаться вверх");
constexpr auto kDown = cp1251(u8"Двигаться вниз");
constexpr auto kQuit = cp1251(u8"Выход");
constexpr auto kResolution = cp1251(u8"Разрешение экрана");

constexpr auto kSettingsHeader = cp1251(u8"Настройки:");
constexpr auto kSmooth = cp1251(u8"Плавность движений");
constexpr auto kWalls = cp1251(u8"Стены");
constexpr auto kCollision = cp1251(u8"Ограничение движений");
constexpr auto kBuffering = cp1251(u8"Дополнительная буферизация");
constexpr auto kBilinear = cp1251(u8"Билинейное сглаживание");
constexpr auto kVersion = cp1251(u8"Версия");

const ControlRow kControls[] = {
    {kForward.c_str(), kForwardKey.c_str()},
    {kStrafe.c_str(), kStrafeKey.c_str()},
    {kTurn.c_str(), kTurnKey.c_str()},
    {kUp.c_str(), "[Home]"},
    {kDown.c_str(), "[End]"},
    {kQuit.c_str(), "[Esc]"},
    {kResolution.c_str(), "[F1] - [F4], [F11], [F12]"},
};

const char* onOff(bool on) { return on ? "ON" : "OFF"; }

// The value shown for a mode, or none for a value outside the table.
const char* tableValue(int32_t value, const char* const* names, int32_t count) {
  return value >= 0 && value < count ? names[value] : nullptr;
}

void drawLabel(KRVSurface* surface, int x, int y, uint32_t color, const char* text) {
  surface->drawText(x, y, color, nullptr, "%s", text);
}

}  // namespace

bool Game::buildHelpPanel(KRVSurface* target, int x0, int y0) {
  delete helpSurface;
  helpSurface = new KRVSurface;
  // Every size and place below grows with the text (the desktop mode).
  const int s = textScale();
  // A panel that cannot be created stays an empty surface: the frame skips
  // its copy, and the next key command tries again.
  const bool created =
      helpSurface->create(screen, KRVST_AUTO, help::kPanelWidth * s, help::kPanelHeight * s, 0, nullptr, false);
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
  const int scaleBefore = surface->textScale;
  surface->textScale = s;

  const int labelX = x0;
  const int keyX = x0 + 170 * s;
  drawLabel(surface, labelX, y0 + 20 * s, kHeaderColor, kControlsHeader.c_str());
  int y = y0 + 40 * s;
  for (const ControlRow& row : kControls) {
    drawLabel(surface, labelX, y, kLabelColor, row.label);
    drawLabel(surface, keyX, y, kKeyColor, row.key);
    y += 20 * s;
  }

  static const char* const kMipNames[] = {"OFF", "1", "2"};
  static const char* const kBilinearNames[] = {"OFF", "ON", "MMX", "MMX-2"};
  const struct {
    const char* label;
    const char* value;
    const char* key;
  } settings[] = {
      {"MIP - Mapping", tableValue(mipMode, kMipNames, 3), "[m]"},
      {kSmooth.c_str(), onOff(smoothMotion), "[f]"},
      {kWalls.c_str(), onOff(wallsEnabled != 0), "[w]"},
      {kCollision.c_str(), onOff(collisionEnabled != 0), "[v]"},
      {kBuffering.c_str(), onOff(extraBuffering), "[b]"},
      {kBilinear.c_str(), tableValue(bilinearMode, kBilinearNames, 4), "[l]"},
      {kVersion.c_str(), "2.3c", nullptr},
  };

  const int settingX = x0 + 350 * s;
  const int valueX = x0 + 570 * s;
  const int settingKeyX = x0 + 610 * s;
  drawLabel(surface, settingX, y0 + 20 * s, kHeaderColor, kSettingsHeader.c_str());
  y = y0 + 40 * s;
  for (const auto& row : settings) {
    drawLabel(surface, settingX, y, kLabelColor, row.label);
    if (row.value != nullptr) drawLabel(surface, valueX, y, kValueColor, row.value);
    if (row.key != nullptr) drawLabel(surface, settingKeyX, y, kKeyColor, row.key);
    y += 20 * s;
  }
  surface->textScale = scaleBefore;
  return true;
}
