// KRVSurface: one surface of the display services, with creation in a chosen
// kind of memory, locking for direct pixel access, colour fill, a source
// colour key, text output and clipped 1:1 copies.
#pragma once

#include <cstdint>

#include "lib/diag/error_sink.h"
#include "lib/diag/object.h"
#include "lib/platform/i_display.h"

class KRVScreen;
class KRVPixelFormat;

// Surface types: 1, 2, 4 and 8 are exclusive choices for off-screen surfaces;
// the texture bit may be combined with the system-memory and unmanaged bits.
enum : int {
  KRVST_AUTO = 1,
  KRVST_VIDEOMEMORY = 2,
  KRVST_SYSTEMMEMORY = 4,
  KRVST_USERMEMORY = 8,
  KRVST_TEXTURE = 0x10,
  KRVST_UNMANAGED = 0x20,
};

// Left, top, right, bottom in pixels; right and bottom exclusive.
struct KRVRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

class KRVSurface : public KRVObject {
 public:
  KRVSurface() = default;
  ~KRVSurface() override;

  // A new surface of type KRVST_USERMEMORY starts with every byte 0.
  bool create(KRVScreen* screen, int type, int width, int height, int mipCount,
              KRVPixelFormat* format, bool use3D);
  bool release();
  bool lock();
  bool unlock();
  bool clear(uint32_t pixelValue);
  bool setColorKey(uint32_t low, uint32_t high);
  bool setColorKey(uint32_t value);
  void useColorKey(bool on);
  bool getDC();
  bool releaseDC();
  bool drawText(int x, int y, uint32_t color, platform::Font* font, const char* format, ...)
      KRV_PRINTF_FORMAT(6, 7);
  // Copies this surface onto the destination at (x, y); the platform's code.
  int blit(KRVSurface* destination, int x, int y, const KRVRect* source, const KRVRect* clip);
  // The copy blit(destination, 0, 0, nullptr, nullptr) makes, set up to be
  // made a band of rows at a time by the threads drawing the destination
  // (platform::beginRowsCopy): false where that cannot be, or where blit
  // would fail; then nothing is copied and blit is the way.
  bool beginRowsCopy(KRVSurface* destination, platform::RowsCopy& copy) const;
  // The rows known to hold 0, and the rows a pass left 0 (after its unlock);
  // see platform::knownZeroRows. None without a surface.
  platform::ZeroRows knownZeroRows() const { return platform::knownZeroRows(ddSurface); }
  void setKnownZeroRows(int top, int bottom) { platform::setKnownZeroRows(ddSurface, top, bottom); }

  KRVScreen* screen = nullptr;
  KRVPixelFormat* pixelFormat = nullptr;
  int width = 0;
  int height = 0;
  int type = 0;
  platform::DisplaySurface* ddSurface = nullptr;
  uint8_t* pixels = nullptr;
  int pitch = 0;
  platform::DeviceContext* dc = nullptr;
  uint32_t colorKey = 0;
  bool locked = false;
  bool dcHeld = false;
  // Copies from this surface honour its colour key (set by useColorKey).
  bool colorKeyInUse = false;
  // drawText draws every glyph pixel as textScale x textScale pixels.
  int textScale = 1;

 private:
  // The lost-surface rule: one restore of the screen and one repeat.
  template <typename Call>
  platform::DisplayResult retryIfLost(Call call);
  // The rectangle of this surface a copy onto the destination at (x, y),
  // clipped to `clip`, takes, and where it lands.
  platform::DisplayResult clipCopy(const KRVSurface* destination, int x, int y, const KRVRect* source,
                                   const KRVRect* clip, platform::DisplayRect& rect, int at[2]) const;

  // The block of a KRVST_USERMEMORY surface, owned by the surface.
  uint8_t* userBuffer = nullptr;
};
