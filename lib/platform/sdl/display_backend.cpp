// The SDL display back end (not yet: memory surfaces only).
#include <SDL.h>

#include "lib/platform/display_core.h"
#include "lib/platform/sdl/sdl_shared.h"

namespace platform {
namespace display_backend {

bool failsNow(DisplayOperation) { return false; }
bool surfacesLostForGood() { return false; }
int64_t videoMemoryBudget() { return int64_t{1} << 40; }
DisplayResult setCooperativeLevel(DisplayDevice&, WindowHandle) { return kDisplayOk; }
DisplayResult setDisplayMode(DisplayDevice& device, int, int, int bitsPerPixel) {
  if (bitsPerPixel != 32) return kDisplayFailed;
  device.displayFormat = pixelFormatXrgb8888();
  return kDisplayOk;
}
void restoreDisplayMode(DisplayDevice&) {}
void present(DisplayDevice&, const DisplaySurface&, bool, bool) {}
void releaseDevice(DisplayDevice&) {}

}  // namespace display_backend

namespace sdl {
void notifyRenderReset() { loseAllDisplaySurfaces(); }
}  // namespace sdl
}  // namespace platform
