// Display services of the platform seam: a display object, display modes,
// surfaces in video, system or user memory, lock, colour fill, clipped copies
// with a source colour key, flip, device contexts with text output, pixel
// format queries and restore of lost surfaces.
//
// (Skeleton: the types the library layer names. The display work fills in
// the operations.)
#pragma once

#include <cstdint>

#include "lib/platform/i_types.h"

namespace platform {

// Result codes of the display services. Callers tell apart only
// kSurfaceLost and kOutOfVideoMemory; everything non-zero is a failure.
enum DisplayResult : int32_t {
  kDisplayOk = 0,
  kSurfaceLost = 1,
  kOutOfVideoMemory = 2,
  kInvalidRect = 3,
  kDisplayFailed = 4,
};

// Description of a pixel format: 32 bytes, as the library keeps it.
struct PixelFormatDesc {
  uint32_t size = 32;
  uint32_t flags = 0;
  uint32_t fourCC = 0;
  uint32_t rgbBitCount = 0;
  uint32_t redMask = 0;
  uint32_t greenMask = 0;
  uint32_t blueMask = 0;
  uint32_t alphaMask = 0;
};
static_assert(sizeof(PixelFormatDesc) == 32);

class DisplayDevice;   // the display object (one per screen)
class DisplaySurface;  // one surface of a display device
class Direct3D;        // 3D interface; never granted by these services
struct DeviceContext;  // text output onto a surface
struct Font;           // a font for text output; none selects the default

}  // namespace platform
