// The walk's actions and their default keys, written once: the key
// bindings, the [keys] section of the settings file and the demo header's
// key bytes expand this table. The order is part of the demo format (a
// header holds one key per action in this order), so a new action goes at
// the end; the bindings and the [keys] section take it up from here, and
// the demo format says how many actions its header holds (kDemoKeyCount in
// lib/demo/demo_format.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "lib/platform/keymap.h"

// ACTION(identifier, name in the [keys] section, default virtual-key code).
// The defaults are those of the original key tables: arrows, Home and End,
// the letters B F H L M S V W, F1 to F4, F11, F12 and F5, Escape, and Print
// Screen for the screenshot; F10 hides the counter and the hint, Tab shows
// the map.
#define VANTOREL_ACTIONS(ACTION)                          \
  ACTION(forward, "forward", platform::VK_UP)             \
  ACTION(back, "back", platform::VK_DOWN)                 \
  ACTION(left, "left", platform::VK_LEFT)                 \
  ACTION(right, "right", platform::VK_RIGHT)              \
  ACTION(eyeUp, "eye_up", platform::VK_HOME)              \
  ACTION(eyeDown, "eye_down", platform::VK_END)           \
  ACTION(banded, "banded", 'B')                           \
  ACTION(smooth, "smooth", 'F')                           \
  ACTION(help, "help", 'H')                               \
  ACTION(bilinear, "bilinear", 'L')                       \
  ACTION(mip, "mip", 'M')                                 \
  ACTION(present, "present", 'S')                         \
  ACTION(collision, "collision", 'V')                     \
  ACTION(walls, "walls", 'W')                             \
  ACTION(mode320, "mode_320x240", platform::VK_F1)        \
  ACTION(mode640, "mode_640x480", platform::VK_F1 + 1)    \
  ACTION(mode800, "mode_800x600", platform::VK_F1 + 2)    \
  ACTION(mode1024, "mode_1024x768", platform::VK_F1 + 3)  \
  ACTION(mode1152, "mode_1152x864", platform::VK_F11)     \
  ACTION(mode1280, "mode_1280x960", platform::VK_F12)     \
  ACTION(modeDesktop, "mode_desktop", platform::VK_F1 + 4) \
  ACTION(leave, "leave", platform::VK_ESCAPE)             \
  ACTION(screenshot, "screenshot", platform::VK_SNAPSHOT) \
  ACTION(hud, "hud", platform::VK_F1 + 9)                 \
  ACTION(map, "map", platform::VK_TAB)

namespace walk {

enum class Action : uint8_t {
#define VANTOREL_ACTION_ENUM(id, name, key) id,
  VANTOREL_ACTIONS(VANTOREL_ACTION_ENUM)
#undef VANTOREL_ACTION_ENUM
};

struct ActionEntry {
  Action action;
  const char* name;
  uint8_t defaultKey;  // a virtual-key code, 1 .. 255
};

inline constexpr ActionEntry kActions[] = {
#define VANTOREL_ACTION_ENTRY(id, name, key) ActionEntry{Action::id, name, static_cast<uint8_t>(key)},
    VANTOREL_ACTIONS(VANTOREL_ACTION_ENTRY)
#undef VANTOREL_ACTION_ENTRY
};
inline constexpr int kActionCount = static_cast<int>(sizeof kActions / sizeof kActions[0]);

constexpr int indexOf(Action action) { return static_cast<int>(action); }
constexpr const ActionEntry& entryOf(Action action) { return kActions[indexOf(action)]; }

// The action with this [keys] name, or -1.
constexpr int actionIndexNamed(std::string_view name) {
  for (int i = 0; i < kActionCount; ++i) {
    if (name == kActions[i].name) return i;
  }
  return -1;
}

constexpr bool actionsInTheirOrder() {
  for (int i = 0; i < kActionCount; ++i) {
    if (indexOf(kActions[i].action) != i || kActions[i].defaultKey == 0) return false;
  }
  return true;
}
static_assert(actionsInTheirOrder(), "each entry stands at its action's index, with a key");

}  // namespace walk
