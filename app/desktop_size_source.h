// Where the desktop display mode takes the size of its back surface from:
// the window's drawable area, unless a demo session stands in for it (a
// recording notes every size it hands out, a playback hands out the
// recorded ones, whatever window it plays in).
#pragma once

class DesktopSizeSource {
 public:
  virtual ~DesktopSizeSource() = default;
  // The size the desktop mode takes now; false: none from this source, the
  // window's own is taken.
  virtual bool desktopSize(int& width, int& height) = 0;
};
