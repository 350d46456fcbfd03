// KRVScreen: the display object, the display mode with its primary and back
// surfaces, presentation by copy or flip, restore of lost surfaces and the
// frames-per-second counter.
#include "lib/display/screen.h"

#include <new>

#include "lib/diag/error_sink.h"
#include "lib/display/pixel_format.h"
#include "lib/display/surface.h"
#include "lib/platform/i_clock.h"

// Goes through destroy, so a screen dropped while a mode is set still puts the display mode back
// and frees its surfaces before the device.
KRVScreen::~KRVScreen() { destroy(); }

// Starts from an empty screen: a second call first drops the old device with its surfaces. On
// failure directDraw stays null, which setMode checks for.
bool KRVScreen::create(const char* driver) {
  destroy();
  if (platform::createDisplayDevice(driver, &directDraw) != platform::kDisplayOk || directDraw == nullptr) {
    directDraw = nullptr;
    errorSink.report("Could not initialize DirectDraw 7");
    return false;
  }
  return true;
}

// Builds the mode in dependent steps. A failure returns at once and leaves what was already made
// in the members; the next setMode, releaseSurfaces or destroy frees it.
bool KRVScreen::setMode(platform::WindowHandle window, int setupFlags, int modeWidth, int modeHeight,
                        int modeBitsPerPixel) {
  releaseSurfaces();
  if (directDraw == nullptr) {
    errorSink.report("Could not initialize screen - DirectDraw not initialized");
    return false;
  }
  // Stored before any surface is made, because KRVSurface::create reads bitsPerPixel from the
  // screen to size a user-memory back surface.
  width = modeWidth;
  height = modeHeight;
  bitsPerPixel = modeBitsPerPixel;
  flags = setupFlags;
  const bool use3D = (flags & KRVSF_DIRECT3D) != 0;

  if (platform::setCooperativeLevel(directDraw, window) != platform::kDisplayOk) {
    errorSink.report("Could not set cooperative level");
    return false;
  }
  if (platform::setDisplayMode(directDraw, width, height, bitsPerPixel) != platform::kDisplayOk) {
    errorSink.report("Could not set displaymode");
    return false;
  }

  primary = new (std::nothrow) KRVSurface;
  if ((flags & KRVSF_NOBACK) == 0) back = new (std::nothrow) KRVSurface;
  pixelFormat = new (std::nothrow) KRVPixelFormat;
  if (primary == nullptr || ((flags & KRVSF_NOBACK) == 0 && back == nullptr) || pixelFormat == nullptr) {
    errorSink.report("Could not create primary surface");
    return false;
  }

  platform::SurfaceRequest request;
  request.primary = true;
  request.renderTarget3D = use3D;
  // A separate back surface is presented by copying; otherwise it is the flip chain's buffer. With
  // both flags set (4 + 8 = 12) system memory wins.
  const bool separateBack = (flags & (KRVSF_SYSTEMBACK | KRVSF_USERBACK)) != 0;
  if (back != nullptr) {
    if (separateBack) {
      const int backType = (flags & KRVSF_SYSTEMBACK) != 0 ? KRVST_SYSTEMMEMORY : KRVST_USERMEMORY;
      // The null format makes create share the screen's pixelFormat, so that object has to exist
      // by now even though its masks are filled in further down.
      if (!back->create(this, backType, width, height, 0, nullptr, use3D)) {
        errorSink.report("Could not create back-surface");
        return false;
      }
    } else {
      request.backBufferCount = 1;
    }
  }

  if (platform::createSurface(directDraw, request, &primary->ddSurface) != platform::kDisplayOk) {
    primary->ddSurface = nullptr;
    errorSink.report("Could not create primary surface");
    return false;
  }
  // The primary is filled in by hand as it does not go through KRVSurface::create. It takes its
  // own format reference because its release gives one back: screen, primary and back together
  // hold 3.
  primary->width = width;
  primary->height = height;
  primary->screen = this;
  primary->pixelFormat = pixelFormat;
  pixelFormat->addRef();
  primary->type = KRVST_VIDEOMEMORY;

  if (back != nullptr && !separateBack) {
    if (platform::getAttachedBackBuffer(primary->ddSurface, &back->ddSurface) != platform::kDisplayOk) {
      back->ddSurface = nullptr;
      errorSink.report("Could not create primary surface");
      return false;
    }
    back->width = width;
    back->height = height;
    back->screen = this;
    back->pixelFormat = pixelFormat;
    pixelFormat->addRef();
    // On the back surface this type marks a member of the flip chain: present flips it, and
    // releaseSurfaces does not release its ddSurface.
    back->type = KRVST_VIDEOMEMORY;
  }

  if (use3D && platform::queryDirect3D(directDraw, &direct3D) != platform::kDisplayOk) {
    direct3D = nullptr;
    errorSink.report("Could not initialize Direct3D");
    return false;
  }

  // A format that cannot be read is reported and the set-up goes on.
  pixelFormat->fromSurface(primary);

  primary->clear(0);
  if (back != nullptr) back->clear(0);
  return true;
}

bool KRVScreen::present(bool copyOnly) {
  if (primary == nullptr || primary->ddSurface == nullptr) {
    errorSink.report("Error flipping screen");
    return false;
  }
  // Without a back surface the frame is drawn on the visible surface itself.
  if (back == nullptr) return true;
  if (back->type != KRVST_VIDEOMEMORY || copyOnly) {
    back->blit(primary, 0, 0, nullptr, nullptr);
    return true;
  }
  // A lost surface gets one restore and one more flip; a second loss is reported as a failure.
  platform::DisplayResult result = platform::flipSurface(primary->ddSurface, true);
  if (result == platform::kSurfaceLost) {
    restore();
    result = platform::flipSurface(primary->ddSurface, true);
  }
  if (result != platform::kDisplayOk) {
    errorSink.report("Error flipping screen");
    return false;
  }
  return true;
}

// The restoring flag turns a nested call into a no-op. The other surfaces are restored only once
// the primary has come back.
void KRVScreen::restore() {
  if (restoring) return;
  restoring = true;
  if (primary != nullptr && primary->ddSurface != nullptr) {
    if (platform::restoreSurface(primary->ddSurface) == platform::kDisplayOk) {
      platform::restoreAllSurfaces(directDraw);
    }
  } else if (directDraw != nullptr) {
    // Surfaces made on a screen without a mode can still be restored.
    platform::restoreAllSurfaces(directDraw);
  }
  restoring = false;
}

// Counts one frame per call, so call it once per presented frame. The rate changes only when at
// least 1000 ms have passed: 30 frames in 1500 ms give 20.0, returned until the next update.
double KRVScreen::frameRate() {
  ++fpsFrames;
  const uint32_t now = platform::tickCount();
  // Unsigned difference: right across the wrap of the 32-bit tick count.
  const uint32_t elapsed = now - fpsTime;
  if (elapsed >= 1000) {
    fps = fpsFrames * 1000.0 / static_cast<double>(elapsed);
    fpsFrames = 0;
    fpsTime = now;
  }
  return fps;
}

void KRVScreen::releaseSurfaces() {
  // The primary is allocated only after setDisplayMode has worked, so its presence marks a mode to
  // undo.
  if (primary != nullptr && directDraw != nullptr) platform::restoreDisplayMode(directDraw);
  if (pixelFormat != nullptr) {
    // Drops only the screen's own reference; the format lives on until the surfaces deleted below
    // have given up theirs.
    pixelFormat->releaseRef();
    pixelFormat = nullptr;
  }
  delete primary;
  primary = nullptr;
  if (back != nullptr && back->type == KRVST_VIDEOMEMORY) {
    // The flip chain's back buffer went with the primary surface: forget it
    // (and any lock or context on it) without releasing it again.
    back->ddSurface = nullptr;
    back->locked = false;
    back->dcHeld = false;
    back->dc = nullptr;
  }
  delete back;
  back = nullptr;
  if (direct3D != nullptr) {
    platform::releaseDirect3D(direct3D);
    direct3D = nullptr;
  }
}

// The surfaces go first, since restoring the display mode still needs directDraw. Pointers are
// nulled on the way, so a repeated call does nothing.
void KRVScreen::destroy() {
  releaseSurfaces();
  if (directDraw != nullptr) {
    platform::releaseDisplayDevice(directDraw);
    directDraw = nullptr;
  }
}
