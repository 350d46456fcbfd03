// KRVSurface: creation in video, system or user memory, lock, colour fill,
// colour key, device contexts and text, and the clipped 1:1 copy. Every
// operation that meets a lost surface restores the screen and repeats once.
#include "lib/display/surface.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "lib/display/pixel_format.h"
#include "lib/display/screen.h"

namespace {

// Far above every surface the system makes; keeps pitch x height in range.
constexpr int kMaxSide = 16384;

}  // namespace

KRVSurface::~KRVSurface() { release(); }

// Runs the platform call once, and a second time only when it answered kSurfaceLost and there is a
// screen to restore. The call must therefore bear repeating: the lambdas passed in read ddSurface
// through this, so the second run uses whatever the field holds after the restore. The second
// answer is final, even if it is kSurfaceLost again.
template <typename Call>
platform::DisplayResult KRVSurface::retryIfLost(Call call) {
  platform::DisplayResult result = call();
  if (result == platform::kSurfaceLost && screen != nullptr) {
    screen->restore();
    result = call();
  }
  return result;
}

// Builds the request from the type, asks the platform for the surface and then takes a reference
// on the pixel format. An existing surface is given up first, so a failed call leaves none at all.
// ddSurface, not width or type, tells whether a surface exists, because those fields are filled
// before the checks.
bool KRVSurface::create(KRVScreen* onScreen, int surfaceType, int surfaceWidth, int surfaceHeight, int mipCount,
                        KRVPixelFormat* format, bool use3D) {
  // Has to come before the fields are overwritten: giving back a held DC or lock may still need
  // the old screen for a restore.
  release();
  if (mipCount >= 1 && (surfaceType & KRVST_TEXTURE) == 0) {
    errorSink.report("Can only create a MipMap as a Texture (KRVST_TEXTURE)");
    return false;
  }
  // No reference is taken on the screen, so it must outlive every call here that may restore it,
  // release included.
  screen = onScreen;
  width = surfaceWidth;
  height = surfaceHeight;
  type = surfaceType;

  if (screen == nullptr || screen->directDraw == nullptr || width <= 0 || height <= 0 || width > kMaxSide ||
      height > kMaxSide) {
    errorSink.report("Cound not create surface");
    return false;
  }

  platform::SurfaceRequest request;
  request.width = width;
  request.height = height;
  request.renderTarget3D = use3D;
  if ((type & KRVST_TEXTURE) != 0) {
    // Textures are plain memory surfaces here: there is no 3D device whose
    // memory they could live in.
    request.texture = true;
    request.mipCount = mipCount > 0 ? mipCount : 0;
    request.memory = platform::SurfaceMemory::kSystem;
    // Only a texture hands its format to the platform; for the other types the format is merely
    // remembered in pixelFormat below.
    if (format != nullptr) request.pixelFormat = &format->ddpf;
    type = KRVST_TEXTURE;
  } else if (type == KRVST_SYSTEMMEMORY) {
    request.memory = platform::SurfaceMemory::kSystem;
  } else if (type == KRVST_USERMEMORY) {
    // (width x bits) / 8 bytes, rounded up to a multiple of 8.
    const int64_t rowBytes = static_cast<int64_t>(width) * screen->bitsPerPixel / 8;
    // At 16 bits a row 10 pixels wide has 20 bytes, and (20 + 7) & ~7 makes the pitch 24.
    const int64_t rowPitch = (rowBytes + 7) & ~int64_t{7};
    // Zeroed, like the display's own surfaces; a large block comes zeroed
    // from the system without a pass over it.
    userBuffer = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(rowPitch), static_cast<size_t>(height)));
    if (userBuffer == nullptr) {
      errorSink.report("Could not create surface - out of system-memory");
      return false;
    }
    // User memory can be reached through pixels and pitch from here on, without a lock; a later
    // lock replaces both with what the platform answers.
    pixels = userBuffer;
    pitch = static_cast<int>(rowPitch);
    request.memory = platform::SurfaceMemory::kUser;
    request.userPixels = userBuffer;
    request.userPitch = pitch;
  } else {
    request.memory = platform::SurfaceMemory::kVideo;
  }

  platform::DisplayResult result = platform::createSurface(screen->directDraw, request, &ddSurface);
  // Only KRVST_AUTO falls back to system memory, and only when video memory has run out; any other
  // failure goes straight to the check below. type then records the kind that was tried last, so
  // it no longer reads KRVST_AUTO.
  if (surfaceType == KRVST_AUTO) {
    if (result == platform::kOutOfVideoMemory) {
      request.memory = platform::SurfaceMemory::kSystem;
      result = platform::createSurface(screen->directDraw, request, &ddSurface);
      type = KRVST_SYSTEMMEMORY;
    } else {
      type = KRVST_VIDEOMEMORY;
    }
  }
  if (result != platform::kDisplayOk) {
    release();  // gives back the own buffer; the surface stays without ddSurface
    errorSink.report("Cound not create surface");
    return false;
  }

  // Without a format of its own the surface shares the screen's. The reference taken here is the
  // one release gives back.
  pixelFormat = format != nullptr ? format : screen->pixelFormat;
  if (pixelFormat != nullptr) pixelFormat->addRef();
  return true;
}

// Gives back the DC and the lock while ddSurface still exists, since both calls need it. Each
// pointer is cleared once given up, so a second call, or one on a surface never created, does
// nothing. Size, type and colour key settings keep their values.
bool KRVSurface::release() {
  if (ddSurface != nullptr) {
    if (dcHeld) releaseDC();
    if (locked) unlock();
  }
  // Whatever the platform said, nothing is held any more.
  dcHeld = false;
  dc = nullptr;
  locked = false;
  if (userBuffer != nullptr) {
    std::free(userBuffer);
    userBuffer = nullptr;
  }
  pixels = nullptr;
  if (ddSurface != nullptr) {
    platform::releaseSurface(ddSurface);
    ddSurface = nullptr;
  }
  if (pixelFormat != nullptr) {
    pixelFormat->releaseRef();
    pixelFormat = nullptr;
  }
  return true;
}

// Locks are not counted: locking again answers true at once, and a single unlock ends it. The
// platform fills local variables, so a failed lock leaves pixels and pitch as they were.
bool KRVSurface::lock() {
  if (locked) return true;
  uint8_t* memory = nullptr;
  int rowPitch = 0;
  const platform::DisplayResult result =
      ddSurface == nullptr ? platform::kDisplayFailed
                           : retryIfLost([&] { return platform::lockSurface(ddSurface, &memory, &rowPitch); });
  if (result != platform::kDisplayOk) {
    errorSink.report("Could not lock the surface");
    return false;
  }
  pixels = memory;
  pitch = rowPitch;
  locked = true;
  return true;
}

bool KRVSurface::unlock() {
  if (!locked) return true;
  const platform::DisplayResult result =
      ddSurface == nullptr ? platform::kDisplayFailed : retryIfLost([&] { return platform::unlockSurface(ddSurface); });
  if (result != platform::kDisplayOk) {
    errorSink.report("Could not unlock the surface");
    return false;
  }
  // Reached only on success, so after a failure the surface still counts as locked and unlock can
  // be tried again. pixels keeps its last address, so locked is the field to ask.
  locked = false;
  return true;
}

bool KRVSurface::clear(uint32_t pixelValue) {
  const platform::DisplayResult result =
      ddSurface == nullptr ? platform::kDisplayFailed
                           : retryIfLost([&] { return platform::fillSurface(ddSurface, pixelValue); });
  if (result != platform::kDisplayOk) {
    errorSink.report("Could not clear surface");
    return false;
  }
  return true;
}

bool KRVSurface::setColorKey(uint32_t low, uint32_t high) {
  if (ddSurface == nullptr) {
    errorSink.report("Could not set colorkey - surface not created");
    return false;
  }
  // Only the low end of the range is kept here. Setting a key does not switch it on; copies heed
  // it once useColorKey(true) was called.
  colorKey = low;
  if (platform::setSourceColorKey(ddSurface, low, high) != platform::kDisplayOk) {
    errorSink.report("Could not set colorkey");
    return false;
  }
  return true;
}

bool KRVSurface::setColorKey(uint32_t value) { return setColorKey(value, value); }

void KRVSurface::useColorKey(bool on) { colorKeyInUse = on; }

// Like lock, this does not count: one releaseDC ends the hold however often getDC was called.
bool KRVSurface::getDC() {
  if (dcHeld) return true;
  platform::DeviceContext* context = nullptr;
  const platform::DisplayResult result =
      ddSurface == nullptr ? platform::kDisplayFailed
                           : retryIfLost([&] { return platform::getDeviceContext(ddSurface, &context); });
  if (result != platform::kDisplayOk) {
    errorSink.report("Could not get a DC for the surface");
    return false;
  }
  dc = context;
  dcHeld = true;
  return true;
}

bool KRVSurface::releaseDC() {
  if (!dcHeld) return true;
  const platform::DisplayResult result =
      ddSurface == nullptr ? platform::kDisplayFailed
                           : retryIfLost([&] { return platform::releaseDeviceContext(ddSurface, dc); });
  if (result != platform::kDisplayOk) {
    errorSink.report("Could not release the DC for the surface");
    return false;
  }
  dc = nullptr;
  dcHeld = false;
  return true;
}

bool KRVSurface::drawText(int x, int y, uint32_t color, platform::Font* font, const char* format, ...) {
  char text[2048] = "";
  if (format != nullptr) {
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
  }

  // A DC the caller already holds is used and left held, with the colour, font and scale set below
  // still selected in it. One fetched here is given back before returning.
  const bool heldBefore = dcHeld;
  if (!heldBefore && !getDC()) return false;
  platform::setBackgroundTransparent(dc, true);
  platform::setTextColor(dc, color);
  if (font != nullptr) platform::selectFont(dc, font);
  platform::setTextScale(dc, textScale);
  platform::textOut(dc, x, y, text, static_cast<int>(std::strlen(text)));
  if (!heldBefore) releaseDC();
  return true;
}

// Works out the clipped source rectangle and its landing point without copying. A clip from the
// caller replaces the destination's bounds instead of narrowing them.
platform::DisplayResult KRVSurface::clipCopy(const KRVSurface* destination, int x, int y, const KRVRect* source,
                                             const KRVRect* clip, platform::DisplayRect& rect, int at[2]) const {
  if (destination == nullptr || ddSurface == nullptr || destination->ddSurface == nullptr) {
    return platform::kDisplayFailed;
  }
  // 64-bit edges: rectangles from the caller cannot overflow the clipping.
  int64_t left = source != nullptr ? source->left : 0;
  int64_t top = source != nullptr ? source->top : 0;
  int64_t right = source != nullptr ? source->right : width;
  int64_t bottom = source != nullptr ? source->bottom : height;
  const int64_t clipLeft = clip != nullptr ? clip->left : 0;
  const int64_t clipTop = clip != nullptr ? clip->top : 0;
  const int64_t clipRight = clip != nullptr ? clip->right : destination->width;
  const int64_t clipBottom = clip != nullptr ? clip->bottom : destination->height;
  int64_t atX = x;
  int64_t atY = y;

  // With 100 pixels at x = -10 onto a destination 80 wide, right becomes 0 + (80 + 10) = 90, then
  // left becomes 10 and atX 0, leaving 80 pixels. left and atX move by the same amount, so each
  // remaining pixel lands where it would have unclipped. Wholly outside, at x = 100, right becomes
  // -20, an empty rectangle.
  if (atX + (right - left) > clipRight) right = left + (clipRight - atX);
  if (atX < clipLeft) {
    left += clipLeft - atX;
    atX = clipLeft;
  }
  if (atY + (bottom - top) > clipBottom) bottom = top + (clipBottom - atY);
  if (atY < clipTop) {
    top += clipTop - atY;
    atY = clipTop;
  }

  // Clipping can leave the 32-bit range: x = -1 with a clip starting at 2147483647 moves left from
  // 0 to 2147483648, which is refused instead of being cut by the casts below.
  auto fits = [](int64_t value) { return value >= INT32_MIN && value <= INT32_MAX; };
  if (!fits(left) || !fits(top) || !fits(right) || !fits(bottom) || !fits(atX) || !fits(atY)) {
    return platform::kInvalidRect;
  }
  // The copy itself refuses a rectangle that is empty or reaches outside
  // either surface, so nothing is ever written out of bounds.
  rect = platform::DisplayRect{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
                               static_cast<int32_t>(bottom)};
  at[0] = static_cast<int>(atX);
  at[1] = static_cast<int>(atY);
  return platform::kDisplayOk;
}

// Answers with the platform's code and reports nothing to the error sink, so the caller must check
// the result. Clipping is done once, outside the retry; only the copy is repeated.
int KRVSurface::blit(KRVSurface* destination, int x, int y, const KRVRect* source, const KRVRect* clip) {
  platform::DisplayRect rect{};
  int at[2] = {};
  const platform::DisplayResult clipped = clipCopy(destination, x, y, source, clip, rect, at);
  if (clipped != platform::kDisplayOk) return clipped;
  return retryIfLost(
      [&] { return platform::copyRect(destination->ddSurface, at[0], at[1], ddSurface, rect, colorKeyInUse); });
}

bool KRVSurface::beginRowsCopy(KRVSurface* destination, platform::RowsCopy& copy) const {
  platform::DisplayRect rect{};
  int at[2] = {};
  // No retry here: a lost surface simply gives false, and the blit the caller then falls back on
  // does the restoring.
  if (clipCopy(destination, 0, 0, nullptr, nullptr, rect, at) != platform::kDisplayOk) return false;
  return platform::beginRowsCopy(destination->ddSurface, at[0], at[1], ddSurface, rect, colorKeyInUse, &copy) ==
         platform::kDisplayOk;
}
