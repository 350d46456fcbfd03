// The memory surfaces both display back ends share: the display object and
// surface records behind the handles of i_display.h, and the hooks through
// which a back end shows frames, checks windows and injects faults.
// Seam-internal: only lib/platform includes this.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "lib/platform/i_display.h"

namespace platform {

struct DeviceContext {
  DisplaySurface* surface = nullptr;
  bool transparent = false;
  uint32_t textColor = 0;  // 0x00BBGGRR
  Font* font = nullptr;
  int scale = 1;  // each glyph pixel drawn as scale x scale pixels
};

// Memory of one frame that the back end shows as it is, without a copy.
struct ShownFrame {
  uint8_t* pixels = nullptr;
  int pitch = 0;
};
// The most frames a flip chain on shown memory turns through: the one shown,
// the one drawn, and one the display may still be reading.
constexpr int kMaxShownFrames = 3;

// A flip chain on shown memory: the frames, the rows known to hold 0 in the
// frames neither surface holds now, and which frames the primary and the
// back buffer hold.
struct ShownChain {
  ShownFrame frames[kMaxShownFrames];
  ZeroRows zeroRows[kMaxShownFrames];
  int count = 0;
  int visible = 0;
  int back = 1;
};

class DisplaySurface {
 public:
  DisplayDevice* device = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0;
  int bytesPerPixel = 4;
  PixelFormatDesc format;
  SurfaceMemory memory = SurfaceMemory::kSystem;
  uint8_t* pixels = nullptr;             // own block or the caller's buffer
  std::unique_ptr<uint8_t[]> ownPixels;  // empty for user memory
  int64_t videoBytes = 0;                // charged to the device's video budget
  bool primary = false;
  DisplaySurface* backBuffer = nullptr;  // primary of a flip chain: its back buffer
  DisplaySurface* frontOf = nullptr;     // back buffer: the primary it belongs to
  bool lost = false;
  bool locked = false;
  bool hasColorKey = false;
  uint32_t keyLow = 0;
  uint32_t keyHigh = 0;
  bool contextHeld = false;
  DeviceContext context;
  ZeroRows zeroRows;  // rows known to hold 0 (see knownZeroRows)
  // Primary of a flip chain on the back end's shown memory: its frames.
  std::unique_ptr<ShownChain> shownChain;
};

class DisplayDevice {
 public:
  int references = 1;  // the creator's and one per live surface
  bool released = false;
  bool cooperative = false;
  WindowHandle window = nullptr;
  bool modeSet = false;
  int modeWidth = 0;
  int modeHeight = 0;
  int modeBitsPerPixel = 0;
  PixelFormatDesc displayFormat;
  DisplaySurface* primary = nullptr;
  std::vector<DisplaySurface*> surfaces;
  int64_t videoBytesInUse = 0;
  void* backend = nullptr;  // the back end's own state for this device
};

// Operations a fault can be injected into (headless back end only).
enum class DisplayOperation {
  kCreateDevice,
  kSetCooperativeLevel,
  kSetDisplayMode,
  kCreateSurface,
  kCreatePrimarySurface,
  kGetAttachedSurface,
  kLock,
  kUnlock,
  kFill,
  kBlit,
  kFlip,
  kSetColorKey,
  kGetDC,
  kReleaseDC,
  kGetPixelFormat,
  kRestore,
  kRestoreAll,
  kCount
};

// What the surfaces did, for the headless controls: counts since the last reset.
struct DisplayStats {
  uint64_t locks = 0;            // platform locks that succeeded
  uint64_t fills = 0;
  uint64_t blits = 0;            // copies that succeeded
  uint64_t copiesToPrimary = 0;  // presents by copy
  uint64_t copiesBySwap = 0;     // of those, presents that swapped memory instead of copying
  uint64_t flips = 0;            // presents by flip
  bool lastPresentWasFlip = false;
};
DisplayStats& displayStats();

// The pixel formats of the display modes.
PixelFormatDesc pixelFormatXrgb8888();
PixelFormatDesc pixelFormatRgb565();
PixelFormatDesc pixelFormatRgb555();

// Every device still alive (for render resets and the headless controls).
std::vector<DisplayDevice*>& liveDisplayDevices();
// Marks every surface of every live device lost.
void loseAllDisplaySurfaces();

// Tells the surface that rows [top, bottom) of its memory were written:
// the rows known to hold 0 lose them.
void rowsWritten(DisplaySurface& surface, int64_t top, int64_t bottom);

// What each back end supplies.
namespace display_backend {
// An injected failure of the operation, consumed by this call; never in the SDL back end.
bool failsNow(DisplayOperation operation);
// Every surface operation answers kSurfaceLost while this is on.
bool surfacesLostForGood();
// Bytes of video memory the device may use in all.
int64_t videoMemoryBudget();
DisplayResult setCooperativeLevel(DisplayDevice& device, WindowHandle window);
// Checks the mode and fills the device's display format.
DisplayResult setDisplayMode(DisplayDevice& device, int width, int height, int bitsPerPixel);
void restoreDisplayMode(DisplayDevice& device);
// The visible surface changed: by a copy onto it, or by a flip.
void present(DisplayDevice& device, const DisplaySurface& visible, bool flipped, bool waitForRetrace);
// The device is about to go away.
void releaseDevice(DisplayDevice& device);
// Frames of width x height that the display shows from their own memory, for
// a new flip chain of the device: fills up to kMaxShownFrames of `frames`
// with new memory, every byte 0, and returns how many (below 2: none, and
// the chain's surfaces have memory of their own). The memory stays valid
// until releaseShownFrames, whatever happens to the display meanwhile.
int makeShownFrames(DisplayDevice& device, int width, int height, ShownFrame* frames);
void releaseShownFrames(DisplayDevice& device);
// Returns once the display no longer reads the shown frame at `pixels`, so
// that it may be written again.
void awaitWritable(DisplayDevice& device, const uint8_t* pixels);
// True when a present by copy of a whole flip chain's back buffer onto its
// primary may swap their memory instead, as a flip does without waiting for
// the retrace: nothing reads what the back buffer held once it is shown.
bool presentCopyBySwap();
}  // namespace display_backend

// The text renderer (lib/platform/text): draws Windows-1251 bytes into a
// surface's memory. False when there is no usable font.
bool drawTextOnSurface(DisplaySurface& surface, const DeviceContext& context, int x, int y,
                       const char* bytes, int length);

}  // namespace platform
