// The display modes of the key commands, written once: the six 4:3 modes,
// whose back surface has the mode's size, and the desktop mode, whose back
// surface has the size of the window's drawable area (the whole screen in
// full screen) and whose projection keeps the vertical field of view of the
// 4:3 modes. The settings file, --mode, the demo format and the main loop
// read them here.
#pragma once

#include <array>
#include <string_view>

#include "lib/walk/actions.h"

namespace walk {

struct DisplayMode {
  int width;  // 0 for the desktop mode: the window's size
  int height;
  const char* name;  // in the settings file and for --mode
};

// In the order of the mode actions (mode320 .. modeDesktop), whose default
// keys are F1 to F4, F11, F12 and F5.
inline constexpr DisplayMode kDisplayModes[] = {
    {320, 240, "320x240"},   {640, 480, "640x480"},   {800, 600, "800x600"}, {1024, 768, "1024x768"},
    {1152, 864, "1152x864"}, {1280, 960, "1280x960"}, {0, 0, "desktop"},
};
inline constexpr int kDisplayModeCount = static_cast<int>(sizeof kDisplayModes / sizeof kDisplayModes[0]);

// The 4:3 mode of this size, or -1 (the desktop mode has no fixed size).
constexpr int displayModeOfSize(int width, int height) {
  for (int i = 0; i < kDisplayModeCount; ++i) {
    if (kDisplayModes[i].width == width && kDisplayModes[i].height == height && width > 0) return i;
  }
  return -1;
}

constexpr int displayModeNamed(std::string_view name) {
  for (int i = 0; i < kDisplayModeCount; ++i) {
    if (name == kDisplayModes[i].name) return i;
  }
  return -1;
}

// The one mode without a size of its own.
inline constexpr int kDesktopDisplayMode = displayModeNamed("desktop");
// The mode at start-up, 640 x 480 as F2.
inline constexpr int kStartDisplayMode = displayModeOfSize(640, 480);
// The six 4:3 modes come before the desktop mode.
inline constexpr int kFixedDisplayModeCount = kDesktopDisplayMode;

// The names alone, in the table's order, for the settings file's choice.
inline constexpr std::array<const char*, kDisplayModeCount> kDisplayModeNames = [] {
  std::array<const char*, kDisplayModeCount> names{};
  for (int i = 0; i < kDisplayModeCount; ++i) names[i] = kDisplayModes[i].name;
  return names;
}();

// The mode action of each mode, and the mode of each mode action.
constexpr Action modeAction(int mode) { return static_cast<Action>(indexOf(Action::mode320) + mode); }
constexpr bool isModeAction(Action action) {
  return indexOf(action) >= indexOf(Action::mode320) && indexOf(action) <= indexOf(Action::modeDesktop);
}
constexpr int modeOfAction(Action action) { return indexOf(action) - indexOf(Action::mode320); }

constexpr bool modesMatchTheirActions() {
  if (kDesktopDisplayMode != kDisplayModeCount - 1 || kDisplayModes[kDesktopDisplayMode].width != 0) return false;
  if (kStartDisplayMode < 0) return false;
  if (modeOfAction(Action::modeDesktop) != kDesktopDisplayMode) return false;
  for (int mode = 0; mode < kDisplayModeCount; ++mode) {
    if (mode < kFixedDisplayModeCount && (kDisplayModes[mode].width <= 0 || kDisplayModes[mode].height <= 0)) return false;
    // The action is named "mode_" and the mode's name.
    const std::string_view action = entryOf(modeAction(mode)).name;
    if (action.substr(0, 5) != "mode_" || action.substr(5) != kDisplayModes[mode].name) return false;
  }
  return true;
}
static_assert(modesMatchTheirActions(), "one mode action per display mode, in the same order, named after it");

}  // namespace walk
