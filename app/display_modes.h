// The display modes of the key commands: the six 4:3 modes, whose back
// surface has the mode's size, and the desktop mode, whose back surface has
// the size of the window's drawable area (the whole screen in full screen)
// and whose projection keeps the vertical field of view of the 4:3 modes.
#pragma once

// In the order of the mode actions of the key bindings (mode320 ..
// modeDesktop), whose default keys are F1 to F4, F11, F12 and F5.
struct DisplayMode {
  int width;         // 0 for the desktop mode: the window's size
  int height;
  const char* name;  // in the settings file and for --mode
};

inline constexpr DisplayMode kDisplayModes[] = {
    {320, 240, "320x240"},   {640, 480, "640x480"},   {800, 600, "800x600"}, {1024, 768, "1024x768"},
    {1152, 864, "1152x864"}, {1280, 960, "1280x960"}, {0, 0, "desktop"},
};
inline constexpr int kDisplayModeCount = static_cast<int>(sizeof kDisplayModes / sizeof kDisplayModes[0]);
inline constexpr int kStartDisplayMode = 1;  // 640 x 480, as F2
inline constexpr int kDesktopDisplayMode = 6;

inline constexpr const char* kDisplayModeNames[] = {"320x240", "640x480",  "800x600", "1024x768",
                                                    "1152x864", "1280x960", "desktop"};
static_assert(sizeof kDisplayModeNames / sizeof kDisplayModeNames[0] == kDisplayModeCount);

// The 4:3 mode of this size, or -1 (the desktop mode has no fixed size).
inline int displayModeOfSize(int width, int height) {
  for (int i = 0; i < kDisplayModeCount; ++i) {
    if (kDisplayModes[i].width == width && kDisplayModes[i].height == height && width > 0) return i;
  }
  return -1;
}
