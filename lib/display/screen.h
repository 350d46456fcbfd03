// KRVScreen: the display of the system. Owns the display object, sets the
// display mode, owns the primary and back surfaces, presents frames by copy or
// flip, restores lost surfaces and counts frames per second.
#pragma once

#include <cstdint>

#include "lib/diag/object.h"
#include "lib/platform/i_display.h"
#include "lib/platform/i_types.h"

class KRVSurface;
class KRVPixelFormat;

// Set-up flags of KRVScreen::setMode.
enum : int {
  KRVSF_NOBACK = 1,
  KRVSF_SYSTEMBACK = 4,
  KRVSF_USERBACK = 8,
  KRVSF_DIRECT3D = 0x10,
};

class KRVScreen : public KRVObject {
 public:
  KRVScreen() = default;
  ~KRVScreen() override;

  bool create(const char* driver);
  bool setMode(platform::WindowHandle window, int flags, int width, int height, int bitsPerPixel);
  bool present(bool copyOnly);
  void restore();
  double frameRate();
  void releaseSurfaces();
  void destroy();

  platform::Direct3D* direct3D = nullptr;
  int flags = 0;
  KRVSurface* primary = nullptr;
  KRVSurface* back = nullptr;
  platform::DisplayDevice* directDraw = nullptr;
  KRVPixelFormat* pixelFormat = nullptr;
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
  uint32_t fpsTime = 0;
  int fpsFrames = 0;
  double fps = 0.0;
  bool restoring = false;
};
