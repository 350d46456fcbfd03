// The SDL window back end: one SDL window per window record, borderless over
// the whole desktop or a resizable window, switched between the two in place, the desktop size of display 0, the cursor, and the error
// box as an SDL message box. SDL's video starts with the first window (or
// the first desktop-size query) and stops when the last window goes.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "lib/platform/sdl/quiet_stderr.h"
#include "lib/platform/sdl/sdl_shared.h"
#include "lib/platform/sdl/window_sdl.h"
#include "lib/platform/sdl/hang_up.h"
#include "lib/platform/sdl/x11_watch.h"
#include "lib/platform/window_core.h"

namespace platform {
namespace {

bool videoStarted = false;
int sdlWindowCount = 0;
bool windowAbandoned = false;  // an SDL window left behind on a lost X window
bool cursorShown = true;
std::string videoFailure;  // why the video did not start, for the window that needed it

SDL_Window* sdlWindowOf(const NativeWindow& window) { return static_cast<SDL_Window*>(window.backend); }

bool isVisibleDriver(const char* driver) {
  return driver != nullptr && SDL_strcmp(driver, "offscreen") != 0 && SDL_strcmp(driver, "dummy") != 0;
}

bool driverAskedFor() {
  const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  return requested != nullptr && requested[0] != '\0';
}

// Why SDL fell back to a driver that shows nothing: the display variables
// are unset, or the display they name did not answer.
std::string noDisplayReason(const char* fallback) {
  const char* x11 = SDL_getenv("DISPLAY");
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  std::string reason = "no display";
  if ((x11 == nullptr || x11[0] == '\0') && (wayland == nullptr || wayland[0] == '\0')) {
    reason += " (DISPLAY is not set)";
  } else if (x11 != nullptr && x11[0] != '\0') {
    reason += std::string(" (cannot connect to DISPLAY '") + x11 + "')";
  } else {
    reason += std::string(" (cannot connect to WAYLAND_DISPLAY '") + wayland + "')";
  }
  return reason + ", and SDL's '" + (fallback != nullptr ? fallback : "") + "' video driver shows nothing";
}

// The inner size of a window no larger than the part of display 0 the
// desktop leaves for windows (without its panels), or as asked when that
// part is not known.
void fitUsableScreen(int& width, int& height) {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
  width = std::min(width, std::max(usable.w, kMinimumWindowWidth));
  height = std::min(height, std::max(usable.h, kMinimumWindowHeight));
}

// Once the desktop has framed a window: a window whose frame reaches past
// the usable screen (its title bar off the top, say) is made smaller and
// put inside it.
void keepFrameOnScreen(SDL_Window* sdlWindow) {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return;
  // A centred window this much smaller than the usable screen has room for
  // any frame; only the others wait for the desktop to tell its frame.
  constexpr int kRoomForAFrame = 64;
  int askedWidth = 0, askedHeight = 0;
  SDL_GetWindowSize(sdlWindow, &askedWidth, &askedHeight);
  if (askedWidth + kRoomForAFrame <= usable.w && askedHeight + kRoomForAFrame <= usable.h) return;
  // The desktop tells the frame's sides once it has framed the window,
  // which may take a moment after the window is shown; a quarter of a
  // second at most, then the window stays as it is.
  int top = 0, left = 0, bottom = 0, right = 0;
  bool known = false;
  for (int tries = 0; tries < 25 && !known; ++tries) {
    SDL_PumpEvents();
    known = SDL_GetWindowBordersSize(sdlWindow, &top, &left, &bottom, &right) == 0 && (top | left | bottom | right) != 0;
    if (!known) SDL_Delay(10);
  }
  if (!known) return;
  int width = 0, height = 0, x = 0, y = 0;
  SDL_GetWindowSize(sdlWindow, &width, &height);
  SDL_GetWindowPosition(sdlWindow, &x, &y);
  const int fitWidth = std::max(std::min(width, usable.w - left - right), kMinimumWindowWidth);
  const int fitHeight = std::max(std::min(height, usable.h - top - bottom), kMinimumWindowHeight);
  const int fitX = std::clamp(x, usable.x + left, std::max(usable.x + left, usable.x + usable.w - right - fitWidth));
  const int fitY = std::clamp(y, usable.y + top, std::max(usable.y + top, usable.y + usable.h - bottom - fitHeight));
  if (fitWidth != width || fitHeight != height) SDL_SetWindowSize(sdlWindow, fitWidth, fitHeight);
  // Asked for even where SDL thinks the window is there: a window made
  // again for a renderer may have been placed by its frame's corner.
  SDL_SetWindowPosition(sdlWindow, fitX, fitY);
  // Moving the window gives the desktop new size hints, without the least size.
  SDL_SetWindowMinimumSize(sdlWindow, kMinimumWindowWidth, kMinimumWindowHeight);
}

int desktopDimension(bool width) {
  if (!sdl::ensureVideo()) return 0;
  SDL_DisplayMode mode{};
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return 0;
  return width ? mode.w : mode.h;
}

}  // namespace

namespace sdl {

bool ensureVideo() {
  if (videoStarted) return true;
  int started;
  {
    // Without a display every driver SDL tries complains in its own words
    // (a missing runtime folder, say); the window that cannot be opened
    // says it once.
    const sdl::QuietStandardError quiet;
    started = SDL_InitSubSystem(SDL_INIT_VIDEO);
  }
  if (started != 0) {
    videoFailure = SDL_GetError();
    return false;
  }
  // Without a display SDL falls back to drivers that show nothing; a program
  // the user cannot see or stop must not start. They count only when asked
  // for by name.
  if (const char* driver = SDL_GetCurrentVideoDriver(); !isVisibleDriver(driver) && !driverAskedFor()) {
    videoFailure = noDisplayReason(driver);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  videoStarted = true;
  sdl::watchX11();
  sdl::endOnHangUp();
  SDL_ShowCursor(cursorShown ? SDL_ENABLE : SDL_DISABLE);
  return true;
}

bool videoReady() { return videoStarted; }

bool cursorHiddenByProgram() { return !cursorShown; }

void rendererMade(SDL_Window* window) {
  if (window == nullptr || (SDL_GetWindowFlags(window) & SDL_WINDOW_RESIZABLE) == 0) return;
  if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP) return;
  SDL_SetWindowMinimumSize(window, kMinimumWindowWidth, kMinimumWindowHeight);
  keepFrameOnScreen(window);
}

SDL_Window* windowOf(WindowHandle window) {
  return isWindow(window) ? sdlWindowOf(*window) : nullptr;
}

}  // namespace sdl

namespace window_backend {

bool failsNow(WindowOperation /*operation*/) { return false; }

int screenWidth() { return desktopDimension(true); }
int screenHeight() { return desktopDimension(false); }

bool createNative(NativeWindow& window, std::string& reason) {
  if (!sdl::ensureVideo()) {
    reason = videoFailure;
    return false;
  }
  // Full screen covers the desktop: the display service scales its frames
  // into it, so the display mode never changes the real screen. A window is
  // placed by the desktop, centred, and scaled into the same way.
  const bool windowed = window.style == WS_OVERLAPPEDWINDOW;
  const Uint32 flags = windowed ? SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI
                                : SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN |
                                      SDL_WINDOW_ALLOW_HIGHDPI;
  const int x = windowed ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : window.x;
  const int y = windowed ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : window.y;
  int width = window.width > 0 ? window.width : 1;
  int height = window.height > 0 ? window.height : 1;
  if (windowed) fitUsableScreen(width, height);
  SDL_Window* sdlWindow = SDL_CreateWindow(window.title.c_str(), x, y, width, height, flags);
  if (sdlWindow == nullptr) {
    reason = SDL_GetError();
    return false;
  }
  // The desktop lets no one make the window smaller than the smallest mode.
  SDL_SetWindowMinimumSize(sdlWindow, kMinimumWindowWidth, kMinimumWindowHeight);
  window.backend = sdlWindow;
  sdl::watchX11Window(sdlWindow);
  ++sdlWindowCount;
  return true;
}

void drawableSize(const NativeWindow& window, int* width, int* height) {
  SDL_GetWindowSizeInPixels(sdlWindowOf(window), width, height);
}

void setFullscreen(NativeWindow& window, bool fullscreen, int width, int height) {
  SDL_Window* sdlWindow = sdlWindowOf(window);
  if (fullscreen) {
    SDL_SetWindowFullscreen(sdlWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    SDL_SetWindowFullscreen(sdlWindow, 0);
    SDL_SetWindowBordered(sdlWindow, SDL_TRUE);
    SDL_SetWindowResizable(sdlWindow, SDL_TRUE);
    fitUsableScreen(width, height);
    SDL_SetWindowSize(sdlWindow, width, height);
    SDL_SetWindowPosition(sdlWindow, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    SDL_SetWindowMinimumSize(sdlWindow, kMinimumWindowWidth, kMinimumWindowHeight);
    keepFrameOnScreen(sdlWindow);
  }
  sdl::pointerWindowChanged(sdlWindow);
}

void showNative(NativeWindow& window) {
  // A window is fitted to the screen with its frame once its renderer is
  // made (rendererMade): SDL may make the window again for it.
  SDL_ShowWindow(sdlWindowOf(window));
  SDL_RaiseWindow(sdlWindowOf(window));
}

void destroyNative(NativeWindow& window) {
  SDL_Window* sdlWindow = sdlWindowOf(window);
  if (sdlWindow == nullptr) return;
  // A renderer cannot outlive its window: the display lets go of it first.
  sdl::notifyWindowDestroying(sdlWindow);
  window.backend = nullptr;
  --sdlWindowCount;
  if (sdl::x11WindowLost(sdlWindow)) {
    // Another client destroyed the X window. SDL would first hide it and
    // wait for an unmap that never comes, so its record is left as it is,
    // and so is the video, whose shutdown would destroy it the same way.
    windowAbandoned = true;
    return;
  }
  SDL_DestroyWindow(sdlWindow);
  if (sdlWindowCount == 0 && videoStarted && !windowAbandoned) {
    sdl::flushX11();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted = false;
  }
}

void cursorCounterChanged(int counter) {
  cursorShown = counter >= 0;
  if (videoStarted) SDL_ShowCursor(cursorShown ? SDL_ENABLE : SDL_DISABLE);
}

void showBox(WindowHandle owner, const char* text, const char* caption) {
  SDL_Window* parent = sdl::windowOf(owner);
  if (videoStarted) sdl::releasePointerForDialog();
  // Without a display the box cannot be shown; standard error already has
  // the text.
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, parent) != 0 && parent != nullptr) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr);
  }
}

}  // namespace window_backend
}  // namespace platform
