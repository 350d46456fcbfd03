// Texts and colours of the help and settings panel, and of the hint that the
// frame draws on every frame; the panel's layout for a screen size.
#pragma once

#include <cstdint>

#include "app/panel_texts.h"

namespace help {

// GDI colour values 0x00BBGGRR.
constexpr uint32_t kHeaderColor = 0x6400C8;   // red 200, green 0, blue 100
constexpr uint32_t kLabelColor = 0x64C800;    // red 0, green 200, blue 100
constexpr uint32_t kKeyColor = 0xFFB400;      // red 0, green 180, blue 255
constexpr uint32_t kValueColor = 0xFF00B4;    // red 180, green 0, blue 255
constexpr uint32_t kGrey = 0x808080;

// The 4:3 panel: 640 x 200 at scale 1, rows 20 apart from 20 down; the
// controls it has no room for follow below it.
constexpr int kPanelWidth = 640;
constexpr int kPanelHeight = 200;
constexpr int kRowStep = 20;

// Where each column of the panel starts, at scale 1, and its whole size.
struct PanelLayout {
  bool stacked = false;  // the settings below the controls instead of beside them
  int keyX = 170;
  int padX = 0;          // 0: no pad column
  int settingX = 350;
  int settingY = kRowStep;  // the settings header's row
  int valueX = 570;
  int settingKeyX = 610;
  int width = kPanelWidth;
  int height = kPanelHeight;
};

// The layout of these texts, side by side or stacked, with every column
// as far right as its texts need and never left of the 4:3 panel's places;
// measure(text) is a text's width at scale 1.
PanelLayout layoutPanel(const PanelTexts& texts, bool stacked, int (*measure)(const std::string& text));

// How large the panel is drawn: the scale at which the layout fits the
// screen, at most the texts' own scale; 0 when it does not fit at 1.
int panelScale(const PanelLayout& layout, int screenWidth, int screenHeight, int textScale);

}  // namespace help
