// The display modes of the key commands: the six 4:3 modes, whose back
// surface has the mode's size, and the desktop mode, whose back surface has
// the size of the window's drawable area (the whole screen in full screen)
// and whose projection keeps the vertical field of view of the 4:3 modes.
#pragma once

#include <cstdint>
#include <string_view>

#include "lib/platform/keymap.h"

struct DisplayMode {
  int32_t key;       // the key that selects it
  int width;         // 0 for the desktop mode: the window's size
  int height;
  const char* name;  // in the settings file and for --mode
};

inline constexpr DisplayMode kDisplayModes[] = {
    {platform::VK_F1, 320, 240, "320x240"},        {platform::VK_F1 + 1, 640, 480, "640x480"},
    {platform::VK_F1 + 2, 800, 600, "800x600"},    {platform::VK_F1 + 3, 1024, 768, "1024x768"},
    {platform::VK_F11, 1152, 864, "1152x864"},     {platform::VK_F12, 1280, 960, "1280x960"},
    {platform::VK_F1 + 4, 0, 0, "desktop"},
};
inline constexpr int kDisplayModeCount = static_cast<int>(sizeof kDisplayModes / sizeof kDisplayModes[0]);
inline constexpr int kStartDisplayMode = 1;  // 640 x 480, as F2
inline constexpr int kDesktopDisplayMode = 6;

inline constexpr const char* kDisplayModeNames[] = {"320x240", "640x480",  "800x600", "1024x768",
                                                    "1152x864", "1280x960", "desktop"};
static_assert(sizeof kDisplayModeNames / sizeof kDisplayModeNames[0] == kDisplayModeCount);

// The mode a key selects, or -1.
inline int displayModeOfKey(int32_t key) {
  for (int i = 0; i < kDisplayModeCount; ++i) {
    if (kDisplayModes[i].key == key) return i;
  }
  return -1;
}

// The 4:3 mode of this size, or -1 (the desktop mode has no fixed size).
inline int displayModeOfSize(int width, int height) {
  for (int i = 0; i < kDisplayModeCount; ++i) {
    if (kDisplayModes[i].width == width && kDisplayModes[i].height == height && width > 0) return i;
  }
  return -1;
}
