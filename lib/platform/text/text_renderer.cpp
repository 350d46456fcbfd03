// Text output onto memory surfaces (not yet: draws nothing).
#include "lib/platform/display_core.h"

namespace platform {

bool drawTextOnSurface(DisplaySurface&, const DeviceContext&, int, int, const char*, int) { return false; }

}  // namespace platform
