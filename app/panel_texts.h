// The texts of the help panel and the hint in the player's language, with
// the keys as bound: one row per action, the key column read from the
// bindings (and the pad's controls beside it while a pad is connected).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/key_bindings.h"
#include "app/language.h"

// One key as the panel names it, in Windows-1251: "[m]", "[F1]", "[Esc]",
// "[Print Screen]"; "[?]" for a key with no name.
std::string panelKeyName(uint32_t key);

// The hint drawn on every frame: "Справка: [h]" in Russian with the default
// keys, "Help: [h]" in English.
std::string hintText(Language language, const KeyBindings& keys);

struct PanelRow {
  std::string label;
  std::string value;  // the settings' rows only; may be empty
  bool hasValue = false;
  std::string key;
  std::string pad;    // the pad's controls for the action; empty without a pad
};

struct PanelTexts {
  std::string controlsHeader;
  std::string settingsHeader;
  // The controls of the 4:3 panel's seven rows, then the others (the
  // display, the screenshot, the map, the counter, the help itself).
  std::vector<PanelRow> controls;
  size_t firstExtraControl = 0;
  std::vector<PanelRow> settings;
};

struct PanelValues {
  int32_t mipMode;
  bool smoothMotion;
  bool walls;
  bool collision;
  bool extraBuffering;
  int32_t bilinearMode;
};

PanelTexts panelTexts(Language language, const KeyBindings& keys, bool padConnected, const PanelValues& values);
