// The SDL display back end: the memory surfaces of the seam shown in the
// window of the window service. A display mode never switches the real
// screen; it sets the size of the surfaces and of the texture they are shown
// through. Only 32-bit modes exist.
#include <SDL.h>

#include "lib/platform/display_core.h"
#include "lib/platform/sdl/display_presenter.h"
#include "lib/platform/sdl/sdl_shared.h"

namespace platform {
namespace {

sdl::DisplayPresenter* presenterOf(DisplayDevice& device) {
  if (device.backend == nullptr) device.backend = new sdl::DisplayPresenter;
  return static_cast<sdl::DisplayPresenter*>(device.backend);
}

}  // namespace

namespace display_backend {

bool failsNow(DisplayOperation /*operation*/) { return false; }

bool surfacesLostForGood() { return false; }

// Surfaces live in system memory; the budget only has to be plausible.
int64_t videoMemoryBudget() { return int64_t{1} << 40; }

DisplayResult setCooperativeLevel(DisplayDevice& device, WindowHandle window) {
  // Once per process: SDL counts every init and would want as many quits.
  static bool videoStarted = false;
  if (!videoStarted) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return kDisplayFailed;
    videoStarted = true;
  }
  SDL_Window* sdlWindow = sdl::windowOf(window);
  if (sdlWindow == nullptr) return kDisplayFailed;
  // A window has one renderer: an older display object on it gives it up.
  for (DisplayDevice* other : liveDisplayDevices()) {
    auto* presenter = static_cast<sdl::DisplayPresenter*>(other->backend);
    if (other != &device && presenter != nullptr && presenter->window() == sdlWindow) presenter->detach();
  }
  return presenterOf(device)->attach(sdlWindow) ? kDisplayOk : kDisplayFailed;
}

DisplayResult setDisplayMode(DisplayDevice& device, int width, int height, int bitsPerPixel) {
  if (bitsPerPixel != 32) return kDisplayFailed;
  if (!presenterOf(device)->setMode(width, height)) return kDisplayFailed;
  device.displayFormat = pixelFormatXrgb8888();
  return kDisplayOk;
}

void restoreDisplayMode(DisplayDevice& /*device*/) {}

void present(DisplayDevice& device, const DisplaySurface& visible, bool flipped, bool waitForRetrace) {
  presenterOf(device)->present(visible.pixels, visible.pitch, visible.width, visible.height,
                               flipped && waitForRetrace);
}

void releaseDevice(DisplayDevice& device) {
  delete static_cast<sdl::DisplayPresenter*>(device.backend);
  device.backend = nullptr;
}

int makeShownFrames(DisplayDevice& device, int width, int height, ShownFrame* frames) {
  return presenterOf(device)->makeShownFrames(width, height, frames, kMaxShownFrames);
}

void releaseShownFrames(DisplayDevice& device) { presenterOf(device)->releaseShownFrames(); }

void awaitWritable(DisplayDevice& device, const uint8_t* pixels) { presenterOf(device)->awaitWritable(pixels); }

// The window shows the primary surface only; nobody reads the back buffer's
// old frame, which the next frame covers.
bool presentCopyBySwap() { return true; }

}  // namespace display_backend

namespace sdl {

void notifyRenderReset() {
  loseAllDisplaySurfaces();
  for (DisplayDevice* device : liveDisplayDevices()) {
    if (device->backend != nullptr) static_cast<DisplayPresenter*>(device->backend)->renderReset();
  }
}

void notifyWindowDestroying(SDL_Window* window) {
  for (DisplayDevice* device : liveDisplayDevices()) {
    auto* presenter = static_cast<DisplayPresenter*>(device->backend);
    if (presenter != nullptr && presenter->window() == window) presenter->detach();
  }
}

}  // namespace sdl
}  // namespace platform
