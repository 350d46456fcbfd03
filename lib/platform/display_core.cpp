// The display services on plain memory: surface records, lock, fill, the
// clipped 1:1 copy with its colour key (four pixels tested at a time, so a
// mostly transparent panel costs about what it draws), flip by swapping
// memory, device contexts, the lost-surface state, and the rows known to
// hold 0, which every write cuts down. The back ends add showing frames,
// window checks and fault injection through display_backend. Where a back
// end shows frames from memory of its own, a flip chain lives in that memory
// and turns through its frames, so a frame is drawn where it is shown; a
// present by copy of a whole back buffer may then swap memory as a flip does.
#include "lib/platform/display_core.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "lib/platform/i_slices.h"

namespace platform {
namespace {

// Far above every display mode the system uses, and small enough that
// pitch x height never overflows.
constexpr int kMaxSurfaceSide = 16384;

// Copies onto the visible surface from this size on are shared out in
// slices of at least this many rows.
constexpr int64_t kSlicedCopyBytes = int64_t{1} << 20;
constexpr int kCopySliceRows = 16;

// One set of counters for the whole process, whatever the device. displayStats hands it out by
// reference, so a caller can set it back as well as read it.
DisplayStats stats;

// A surface is lost either by its own flag, which a restore clears, or because the back end
// reports all surfaces lost for good, which no restore here can undo.
bool lostNow(const DisplaySurface* surface) {
  return surface->lost || display_backend::surfacesLostForGood();
}

// 0 stands for a depth that surfaces do not support, such as 24 bits; makeRecord turns it into a
// failure before it works out any size.
int bytesPerPixelOf(const PixelFormatDesc& format) {
  if (format.rgbBitCount == 16) return 2;
  if (format.rgbBitCount == 32) return 4;
  return 0;
}

// Rows start on 4-byte boundaries, so a 32-bit surface has width x 4.
int pitchFor(int width, int bytesPerPixel) { return (width * bytesPerPixel + 3) & ~3; }

// The caller's own memory may change without a lock: no rows of it are known.
bool tracksZeroRows(const DisplaySurface* surface) { return surface->memory != SurfaceMemory::kUser; }

// makeRecord takes one reference for each surface and destroyRecord gives it back, while
// releaseDisplayDevice drops one at most once. The back end lets go of the device first, while its
// record is still whole, and the pointer leaves the live list before the memory goes.
void dropDeviceReference(DisplayDevice* device) {
  if (--device->references > 0) return;
  display_backend::releaseDevice(*device);
  auto& live = liveDisplayDevices();
  live.erase(std::remove(live.begin(), live.end(), device), live.end());
  delete device;
}

// Forgets one surface record (not its back buffer) and its device reference.
void destroyRecord(DisplaySurface* surface) {
  DisplayDevice* device = surface->device;
  auto& list = device->surfaces;
  list.erase(std::remove(list.begin(), list.end(), surface), list.end());
  device->videoBytesInUse -= surface->videoBytes;
  if (device->primary == surface) device->primary = nullptr;
  if (surface->shownChain != nullptr) display_backend::releaseShownFrames(*device);
  delete surface;
  dropDeviceReference(device);
}

// A record on new memory of its own, on the caller's (user memory), or, for
// video memory with `shown`, on a frame the back end shows.
DisplayResult makeRecord(DisplayDevice* device, int width, int height, const PixelFormatDesc& format,
                         SurfaceMemory memory, uint8_t* userPixels, int userPitch,
                         DisplaySurface** out, const ShownFrame* shown = nullptr) {
  const int bytesPerPixel = bytesPerPixelOf(format);
  if (bytesPerPixel == 0) return kDisplayFailed;
  if (width <= 0 || height <= 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide) return kDisplayFailed;

  auto surface = std::make_unique<DisplaySurface>();
  surface->device = device;
  surface->width = width;
  surface->height = height;
  surface->bytesPerPixel = bytesPerPixel;
  surface->format = format;
  surface->memory = memory;

  if (memory == SurfaceMemory::kUser) {
    if (userPixels == nullptr || userPitch < width * bytesPerPixel) return kDisplayFailed;
    surface->pixels = userPixels;
    surface->pitch = userPitch;
  } else {
    surface->pitch = pitchFor(width, bytesPerPixel);
    const int64_t bytes = static_cast<int64_t>(surface->pitch) * height;
    if (memory == SurfaceMemory::kVideo) {
      if (device->videoBytesInUse + bytes > display_backend::videoMemoryBudget()) return kOutOfVideoMemory;
      surface->videoBytes = bytes;
    }
    if (shown != nullptr) {
      // New memory of the back end's, zeroed like the own block below.
      surface->pixels = shown->pixels;
      surface->pitch = shown->pitch;
    } else {
      // Zeroed, so that a new surface never shows stale memory.
      surface->ownPixels.reset(new (std::nothrow) uint8_t[static_cast<size_t>(bytes)]());
      if (!surface->ownPixels) return memory == SurfaceMemory::kVideo ? kOutOfVideoMemory : kDisplayFailed;
      surface->pixels = surface->ownPixels.get();
    }
  }

  device->surfaces.push_back(surface.get());
  device->videoBytesInUse += surface->videoBytes;
  ++device->references;
  *out = surface.release();
  return kDisplayOk;
}

// The bits of a pixel that hold colour (and alpha): what a colour key compares.
uint32_t keyedBits(const DisplaySurface& surface) {
  // With the masks of a 32-bit XRGB surface and no alpha, the result is 0x00FFFFFF, so a pixel
  // 0xFF00FF00 still matches the key 0x0000FF00. A format without masks compares the whole pixel.
  const PixelFormatDesc& format = surface.format;
  const uint32_t channels = format.redMask | format.greenMask | format.blueMask | format.alphaMask;
  if (channels != 0) return channels;
  return surface.bytesPerPixel == 2 ? 0xFFFFu : 0xFFFFFFFFu;
}

// A colour-keyed row of 32-bit pixels, left to right: four pixels are tested
// at a time, and a group that holds only key pixels (most of a panel of text)
// costs one test; a group with some is merged with the destination's four
// pixels under the test's mask, which writes the same values as copying the
// others one by one. The range test runs on values with the top bit flipped,
// so that the signed compares order them as unsigned.
void copyKeyedRow32(uint32_t* to, const uint32_t* from, int columns, uint32_t mask, uint32_t low, uint32_t high) {
  // SSE2 compares 32-bit lanes only as signed numbers. Flipping the top bit turns 1 into
  // 0x80000001, a negative number, and 0x80000000 into 0, so 1 still sorts below 0x80000000 as it
  // does unsigned.
  const __m128i flip = _mm_set1_epi32(static_cast<int>(0x80000000u));
  const __m128i bits = _mm_set1_epi32(static_cast<int>(mask));
  const __m128i lowest = _mm_xor_si128(_mm_set1_epi32(static_cast<int>(low)), flip);
  const __m128i highest = _mm_xor_si128(_mm_set1_epi32(static_cast<int>(high)), flip);
  int i = 0;
  // Only whole groups are taken, so no load or store passes the end of the row. With 10 columns,
  // two groups cover 8 pixels and the loop at the end does the last 2 with the same test.
  for (; i + 4 <= columns; i += 4) {
    const __m128i value =
        _mm_xor_si128(_mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)), bits), flip);
    const __m128i outside = _mm_or_si128(_mm_cmpgt_epi32(lowest, value), _mm_cmpgt_epi32(value, highest));
    // A lane outside the key range is all ones and gives four bits here: 0x000F means only the
    // first pixel is copied, 0xFFFF all four, 0 none.
    const int copied = _mm_movemask_epi8(outside);
    if (copied == 0) continue;  // four key pixels
    const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    __m128i* destination = reinterpret_cast<__m128i*>(to + i);
    if (copied != 0xFFFF) {
      const __m128i kept = _mm_andnot_si128(outside, _mm_loadu_si128(destination));
      _mm_storeu_si128(destination, _mm_or_si128(_mm_and_si128(outside, source), kept));
    } else {
      _mm_storeu_si128(destination, source);
    }
  }
  for (; i < columns; ++i) {
    const uint32_t v = from[i] & mask;
    if (v < low || v > high) to[i] = from[i];
  }
}

// `bytes` bytes from `from` to `to`, which do not overlap. On x86-64 one
// string move: for a whole frame it measured 15% (from the caches) to 30%
// (from main memory) faster than a memmove per row, and faster than one
// memmove of the block, which the C library does with vector loops beyond
// the caches' size.
void copyBlock(void* to, const void* from, size_t bytes) {
#if defined(__x86_64__)
  // The instruction advances both pointers and counts the length down, so all three operands are
  // read and written. The memory clobber keeps the compiler from holding values of the copied
  // bytes in registers across it.
  asm volatile("rep movsb" : "+D"(to), "+S"(from), "+c"(bytes) : : "memory");
#else
  std::memcpy(to, from, bytes);
#endif
}

// Copies rect of the source to x, y of the destination, in pixels of type Pixel. Nothing is
// checked here: copyRect has already made sure that both areas lie inside their surfaces and that
// both have the same pixel size.
template <typename Pixel>
void copyRows(DisplaySurface& destination, int x, int y, const DisplaySurface& source, const DisplayRect& rect,
              bool keyed) {
  const int columns = rect.right - rect.left;
  const int rows = rect.bottom - rect.top;
  const size_t rowBytes = static_cast<size_t>(columns) * sizeof(Pixel);
  // Copying within one surface: walk rows and pixels away from the overlap.
  const bool upward = &destination == &source && y > rect.top;
  // Matters for keyed copies, which go pixel by pixel. Moving columns 0 to 3 one to the right from
  // the left end would write pixel 0 over pixel 1 before pixel 1 is read; from the right end each
  // pixel is read first.
  const bool leftward = &destination == &source && y == rect.top && x > rect.left;
  const uint32_t mask = keyedBits(source);
  // The key is cut to the same bits as the pixels, or a key with bits outside the channels could
  // never match.
  const uint32_t low = source.keyLow & mask;
  const uint32_t high = source.keyHigh & mask;
  // Whole rows of two surfaces whose rows follow each other without gaps:
  // one block.
  const bool wholeRows = static_cast<size_t>(source.pitch) == rowBytes && static_cast<size_t>(destination.pitch) == rowBytes;
  // When both pitches equal the copied row, the rectangle spans the full width of both surfaces.
  // rect.left and x are then 0, which is why the addresses below leave them out. Copies within one
  // surface stay out because copyBlock does not allow overlap.
  if (!keyed && &destination != &source && wholeRows) {
    copyBlock(destination.pixels + static_cast<size_t>(y) * destination.pitch,
              source.pixels + static_cast<size_t>(rect.top) * source.pitch, rowBytes * static_cast<size_t>(rows));
    return;
  }
  for (int step = 0; step < rows; ++step) {
    const int row = upward ? rows - 1 - step : step;
    const auto* from = reinterpret_cast<const Pixel*>(source.pixels + static_cast<size_t>(rect.top + row) * source.pitch) +
                       rect.left;
    auto* to = reinterpret_cast<Pixel*>(destination.pixels + static_cast<size_t>(y + row) * destination.pitch) + x;
    if (!keyed) {
      // memmove, as a row shifted sideways within one surface overlaps itself; the row order
      // chosen above covers the overlap between rows.
      std::memmove(to, from, rowBytes);
      continue;
    }
    // Another surface, or rows that do not overlap: any order will do.
    if constexpr (sizeof(Pixel) == 4) {
      if (!leftward) {
        copyKeyedRow32(reinterpret_cast<uint32_t*>(to), reinterpret_cast<const uint32_t*>(from), columns, mask, low,
                       high);
        continue;
      }
    }
    for (int i = 0; i < columns; ++i) {
      const int column = leftward ? columns - 1 - i : i;
      const uint32_t value = static_cast<uint32_t>(from[column]) & mask;
      // Both bounds belong to the key. With low and high both 0x001F on an RGB565 surface, exactly
      // the pure blue pixels are left out.
      if (value >= low && value <= high) continue;
      to[column] = from[column];
    }
  }
}

// The frame of the back buffer becomes the visible one. On plain memory the
// two surfaces swap their blocks; on shown memory the chain turns: the
// primary takes the back buffer's frame and the back buffer the next one,
// which the display read two presents ago. The rows known to hold 0 go with
// the memory.
void turnChain(DisplaySurface& primary) {
  DisplaySurface& back = *primary.backBuffer;
  ShownChain* chain = primary.shownChain.get();
  if (chain == nullptr) {
    std::swap(primary.ownPixels, back.ownPixels);
    std::swap(primary.pixels, back.pixels);
    std::swap(primary.zeroRows, back.zeroRows);
    return;
  }
  chain->zeroRows[chain->visible] = primary.zeroRows;
  chain->zeroRows[chain->back] = back.zeroRows;
  chain->visible = chain->back;
  chain->back = (chain->back + 1) % chain->count;
  primary.pixels = chain->frames[chain->visible].pixels;
  primary.pitch = chain->frames[chain->visible].pitch;
  primary.zeroRows = chain->zeroRows[chain->visible];
  back.pixels = chain->frames[chain->back].pixels;
  back.pitch = chain->frames[chain->back].pitch;
  back.zeroRows = chain->zeroRows[chain->back];
}

// After a turn has been shown: the back buffer's new frame may still be
// read by the display, and is written only once it is not.
void awaitBackWritable(DisplaySurface& primary) {
  if (primary.shownChain == nullptr || primary.device->released) return;
  display_backend::awaitWritable(*primary.device, primary.backBuffer->pixels);
}

// Whether a copy is a present of the whole back buffer onto its own primary
// that may swap memory instead: nothing holds the back buffer's memory (a
// lock, a device context) and nothing of it is left out (a colour key).
bool presentsBySwap(const DisplaySurface& destination, int x, int y, const DisplaySurface& source,
                    const DisplayRect& rect, bool keyed) {
  if (!destination.primary || destination.backBuffer != &source || keyed) return false;
  if (x != 0 || y != 0 || rect.left != 0 || rect.top != 0 || rect.right != source.width ||
      rect.bottom != source.height) {
    return false;
  }
  if (destination.locked || source.locked || destination.contextHeld || source.contextHeld) return false;
  return destination.shownChain != nullptr || display_backend::presentCopyBySwap();
}

void forgetChainZeroRows(DisplaySurface& surface) {
  if (surface.shownChain == nullptr) return;
  for (ZeroRows& rows : surface.shownChain->zeroRows) rows = ZeroRows{};
}

}  // namespace

DisplayStats& displayStats() { return stats; }

// Keeps the promise that each row in zeroRows holds 0. Only one range is stored, so a write in its
// middle gives up the smaller remainder: with rows 0 to 480 known and 100 to 120 written, 100 rows
// are left above and 360 below, and the range becomes 120 to 480.
void rowsWritten(DisplaySurface& surface, int64_t top, int64_t bottom) {
  ZeroRows& zero = surface.zeroRows;
  if (bottom <= zero.top || top >= zero.bottom) return;
  // What is left above the written rows and below them: the larger stays.
  const int64_t above = top - zero.top;
  const int64_t below = zero.bottom - bottom;
  // Nothing is left on either side: the write covers the whole known range.
  if (above <= 0 && below <= 0) {
    zero = ZeroRows{};
  } else if (above >= below) {
    zero.bottom = static_cast<int>(top);
  } else {
    zero.top = static_cast<int>(bottom);
  }
}

namespace {

PixelFormatDesc rgbFormat(uint32_t bits, uint32_t redMask, uint32_t greenMask, uint32_t blueMask) {
  PixelFormatDesc format;
  format.flags = kPixelFormatRgb;
  format.rgbBitCount = bits;
  format.redMask = redMask;
  format.greenMask = greenMask;
  format.blueMask = blueMask;
  return format;
}

}  // namespace

PixelFormatDesc pixelFormatXrgb8888() { return rgbFormat(32, 0x00FF0000, 0x0000FF00, 0x000000FF); }
PixelFormatDesc pixelFormatRgb565() { return rgbFormat(16, 0xF800, 0x07E0, 0x001F); }
// The top bit belongs to no channel here, so the combined mask is 0x7FFF and a colour key ignores
// that bit.
PixelFormatDesc pixelFormatRgb555() { return rgbFormat(16, 0x7C00, 0x03E0, 0x001F); }

// Never freed: the window object's destructor runs among the program's
// static destructors, after this list would otherwise be gone, and its
// window's destruction still asks the display devices to let go of it.
std::vector<DisplayDevice*>& liveDisplayDevices() {
  // Built on the first call, so the list is ready even for a caller that runs before this file's
  // other statics are set up.
  static std::vector<DisplayDevice*>* const devices = new std::vector<DisplayDevice*>;
  return *devices;
}

void loseAllDisplaySurfaces() {
  for (DisplayDevice* device : liveDisplayDevices()) {
    for (DisplaySurface* surface : device->surfaces) {
      surface->lost = true;
      surface->zeroRows = ZeroRows{};
      forgetChainZeroRows(*surface);
    }
  }
}

// --- display object ---------------------------------------------------------

DisplayResult createDisplayDevice(const char* /*driver*/, DisplayDevice** device) {
  if (device == nullptr) return kDisplayFailed;
  *device = nullptr;
  // The back end can make an operation fail here. It is asked before anything is created, so a
  // forced failure leaves no trace but the null result.
  if (display_backend::failsNow(DisplayOperation::kCreateDevice)) return kDisplayFailed;
  auto* created = new (std::nothrow) DisplayDevice;
  if (created == nullptr) return kDisplayFailed;
  // Surfaces that bring no pixel format of their own take this one, the primary and its back
  // buffer included.
  created->displayFormat = pixelFormatXrgb8888();
  liveDisplayDevices().push_back(created);
  *device = created;
  return kDisplayOk;
}

void releaseDisplayDevice(DisplayDevice* device) {
  if (device == nullptr || device->released) return;
  // The flag keeps a second call from dropping a reference that belongs to a surface. Surfaces
  // still alive keep the record, but createSurface refuses new ones and copies and flips are no
  // longer presented.
  device->released = true;
  dropDeviceReference(device);
}

DisplayResult setCooperativeLevel(DisplayDevice* device, WindowHandle window) {
  if (device == nullptr) return kDisplayFailed;
  if (display_backend::failsNow(DisplayOperation::kSetCooperativeLevel)) return kDisplayFailed;
  const DisplayResult result = display_backend::setCooperativeLevel(*device, window);
  // The window is recorded only once the back end has accepted it, so a refusal leaves the earlier
  // window and level in the record.
  if (result != kDisplayOk) return result;
  device->cooperative = true;
  device->window = window;
  return kDisplayOk;
}

DisplayResult setDisplayMode(DisplayDevice* device, int width, int height, int bitsPerPixel) {
  if (device == nullptr) return kDisplayFailed;
  if (display_backend::failsNow(DisplayOperation::kSetDisplayMode)) return kDisplayFailed;
  if (width <= 0 || height <= 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide) return kDisplayFailed;
  const DisplayResult result = display_backend::setDisplayMode(*device, width, height, bitsPerPixel);
  if (result != kDisplayOk) return result;
  // From here on a primary surface can be created; it takes its size from these fields. They are
  // set only after the back end has switched the mode, so a refused mode changes none of them.
  device->modeSet = true;
  device->modeWidth = width;
  device->modeHeight = height;
  device->modeBitsPerPixel = bitsPerPixel;
  return kDisplayOk;
}

void restoreDisplayMode(DisplayDevice* device) {
  // Does nothing unless a mode is set, so repeated calls reach the back end once for each mode
  // set.
  if (device == nullptr || !device->modeSet) return;
  device->modeSet = false;
  display_backend::restoreDisplayMode(*device);
}

DisplayResult createSurface(DisplayDevice* device, const SurfaceRequest& request, DisplaySurface** surface) {
  if (surface == nullptr) return kDisplayFailed;
  *surface = nullptr;
  if (device == nullptr || device->released) return kDisplayFailed;
  if (display_backend::failsNow(DisplayOperation::kCreateSurface)) return kDisplayFailed;

  if (request.primary) {
    if (display_backend::failsNow(DisplayOperation::kCreatePrimarySurface)) return kDisplayFailed;
    if (!device->modeSet || device->primary != nullptr) return kDisplayFailed;
    if (request.backBufferCount < 0 || request.backBufferCount > 1) return kDisplayFailed;
    const int64_t frameBytes = static_cast<int64_t>(pitchFor(device->modeWidth, bytesPerPixelOf(device->displayFormat))) *
                               device->modeHeight;
    if (device->videoBytesInUse + frameBytes * (1 + request.backBufferCount) > display_backend::videoMemoryBudget()) {
      return kOutOfVideoMemory;
    }
    // A flip chain goes into memory the back end shows, where it has some.
    auto chain = std::make_unique<ShownChain>();
    if (request.backBufferCount == 1) {
      chain->count = display_backend::makeShownFrames(*device, device->modeWidth, device->modeHeight, chain->frames);
      if (chain->count > 0 && chain->count < 2) display_backend::releaseShownFrames(*device);
      if (chain->count < 2) chain.reset();
    } else {
      chain.reset();
    }
    DisplaySurface* front = nullptr;
    DisplayResult result = makeRecord(device, device->modeWidth, device->modeHeight, device->displayFormat,
                                      SurfaceMemory::kVideo, nullptr, 0, &front,
                                      chain != nullptr ? &chain->frames[0] : nullptr);
    if (result != kDisplayOk) {
      if (chain != nullptr) display_backend::releaseShownFrames(*device);
      return result;
    }
    front->primary = true;
    if (request.backBufferCount == 1) {
      DisplaySurface* back = nullptr;
      result = makeRecord(device, device->modeWidth, device->modeHeight, device->displayFormat, SurfaceMemory::kVideo,
                          nullptr, 0, &back, chain != nullptr ? &chain->frames[1] : nullptr);
      if (result != kDisplayOk) {
        destroyRecord(front);
        if (chain != nullptr) display_backend::releaseShownFrames(*device);
        return result;
      }
      front->backBuffer = back;
      back->frontOf = front;
      front->shownChain = std::move(chain);
    }
    device->primary = front;
    *surface = front;
    return kDisplayOk;
  }

  PixelFormatDesc format = device->displayFormat;
  if (request.texture && request.pixelFormat != nullptr) format = *request.pixelFormat;
  return makeRecord(device, request.width, request.height, format, request.memory, request.userPixels,
                    request.userPitch, surface);
}

DisplayResult restoreAllSurfaces(DisplayDevice* device) {
  if (device == nullptr) return kDisplayFailed;
  if (display_backend::failsNow(DisplayOperation::kRestoreAll)) return kDisplayFailed;
  if (display_backend::surfacesLostForGood()) return kSurfaceLost;
  for (DisplaySurface* surface : device->surfaces) {
    surface->lost = false;
    surface->zeroRows = ZeroRows{};
    forgetChainZeroRows(*surface);
  }
  return kDisplayOk;
}

// Direct3D is not offered: the call fails each time and hands out null, so releaseDirect3D has
// nothing to do.
DisplayResult queryDirect3D(DisplayDevice* /*device*/, Direct3D** direct3D) {
  if (direct3D != nullptr) *direct3D = nullptr;
  return kDisplayFailed;
}

void releaseDirect3D(Direct3D* /*direct3D*/) {}

// --- surfaces ---------------------------------------------------------------

void releaseSurface(DisplaySurface* surface) {
  // A back buffer goes only with its front, so releasing one that came from getAttachedBackBuffer
  // does nothing.
  if (surface == nullptr || surface->frontOf != nullptr) return;
  // The back goes first. The front still holds a device reference meanwhile, so the device lives
  // until the second destroyRecord.
  if (surface->backBuffer != nullptr) destroyRecord(surface->backBuffer);
  destroyRecord(surface);
}

DisplayResult lockSurface(DisplaySurface* surface, uint8_t** pixels, int* pitch) {
  if (surface == nullptr || pixels == nullptr || pitch == nullptr) return kDisplayFailed;
  if (lostNow(surface)) return kSurfaceLost;
  if (display_backend::failsNow(DisplayOperation::kLock)) return kDisplayFailed;
  // One lock at a time: a second one fails until unlockSurface, and flipSurface refuses the
  // surface as long.
  if (surface->locked) return kDisplayFailed;
  surface->locked = true;
  // The locker may write anywhere.
  rowsWritten(*surface, 0, surface->height);
  *pixels = surface->pixels;
  *pitch = surface->pitch;
  ++stats.locks;
  return kDisplayOk;
}

DisplayResult unlockSurface(DisplaySurface* surface) {
  if (surface == nullptr) return kDisplayFailed;
  if (lostNow(surface)) return kSurfaceLost;
  if (display_backend::failsNow(DisplayOperation::kUnlock)) return kDisplayFailed;
  if (!surface->locked) return kDisplayFailed;
  surface->locked = false;
  return kDisplayOk;
}

DisplayResult fillSurface(DisplaySurface* surface, uint32_t pixelValue) {
  if (surface == nullptr) return kDisplayFailed;
  if (lostNow(surface)) return kSurfaceLost;
  if (display_backend::failsNow(DisplayOperation::kFill)) return kDisplayFailed;
  ++stats.fills;
  surface->zeroRows = ZeroRows{};
  if (pixelValue == 0 && tracksZeroRows(surface)) surface->zeroRows = ZeroRows{0, surface->height};
  const size_t rowPixels = static_cast<size_t>(surface->width);
  // One run over the whole block when rows are contiguous (the usual case).
  const bool contiguous = surface->pitch == surface->width * surface->bytesPerPixel;
  const int runs = contiguous ? 1 : surface->height;
  const size_t runPixels = contiguous ? rowPixels * surface->height : rowPixels;
  for (int run = 0; run < runs; ++run) {
    uint8_t* start = surface->pixels + static_cast<size_t>(run) * surface->pitch;
    if (surface->bytesPerPixel == 4) {
      if (pixelValue == 0) {
        std::memset(start, 0, runPixels * 4);
      } else {
        std::fill_n(reinterpret_cast<uint32_t*>(start), runPixels, pixelValue);
      }
    } else {
      std::fill_n(reinterpret_cast<uint16_t*>(start), runPixels, static_cast<uint16_t>(pixelValue));
    }
  }
  return kDisplayOk;
}

namespace {

// What copyRect refuses before it copies anything; kDisplayOk for a copy it
// makes.
DisplayResult checkCopy(DisplaySurface* destination, int x, int y, DisplaySurface* source, const DisplayRect& rect) {
  if (destination == nullptr || source == nullptr) return kDisplayFailed;
  if (lostNow(destination) || lostNow(source)) return kSurfaceLost;
  if (display_backend::failsNow(DisplayOperation::kBlit)) return kDisplayFailed;
  if (destination->bytesPerPixel != source->bytesPerPixel) return kDisplayFailed;
  // 64-bit sums: no rectangle the caller passes can overflow the checks.
  const int64_t columns = static_cast<int64_t>(rect.right) - rect.left;
  const int64_t rows = static_cast<int64_t>(rect.bottom) - rect.top;
  if (columns <= 0 || rows <= 0) return kInvalidRect;
  if (rect.left < 0 || rect.top < 0 || rect.right > source->width || rect.bottom > source->height) return kInvalidRect;
  if (x < 0 || y < 0 || x + columns > destination->width || y + rows > destination->height) return kInvalidRect;
  return kDisplayOk;
}

// Source rows [first, last) of the rectangle onto the destination.
void copyRectRows(DisplaySurface& destination, int x, int y, const DisplaySurface& source, const DisplayRect& rect,
                  bool keyed, int first, int last) {
  const DisplayRect part{rect.left, rect.top + first, rect.right, rect.top + last};
  if (source.bytesPerPixel == 4) {
    copyRows<uint32_t>(destination, x, y + first, source, part, keyed);
  } else {
    copyRows<uint16_t>(destination, x, y + first, source, part, keyed);
  }
}

}  // namespace

DisplayResult copyRect(DisplaySurface* destination, int x, int y, DisplaySurface* source, const DisplayRect& rect,
                       bool sourceColorKey) {
  const DisplayResult checked = checkCopy(destination, x, y, source, rect);
  if (checked != kDisplayOk) return checked;
  const int64_t columns = static_cast<int64_t>(rect.right) - rect.left;
  const int64_t rows = static_cast<int64_t>(rect.bottom) - rect.top;

  const bool keyed = sourceColorKey && source->hasColorKey;
  if (presentsBySwap(*destination, x, y, *source, rect, keyed)) {
    turnChain(*destination);
    ++stats.blits;
    ++stats.copiesToPrimary;
    ++stats.copiesBySwap;
    stats.lastPresentWasFlip = false;
    DisplayDevice* device = destination->device;
    if (!device->released) display_backend::present(*device, *destination, false, false);
    awaitBackWritable(*destination);
    return kDisplayOk;
  }
  rowsWritten(*destination, y, y + rows);
  const auto copy = [&](int first, int last) { copyRectRows(*destination, x, y, *source, rect, keyed, first, last); };
  // A large copy between two surfaces (a present, the panel over the view):
  // in row slices on the program's threads, whose runner keeps them on this
  // thread when it cannot share them out now.
  const int64_t bytes = columns * rows * source->bytesPerPixel;
  if (destination != source && bytes >= kSlicedCopyBytes) {
    runSlices(static_cast<int>(rows), kCopySliceRows, copy);
  } else {
    copy(0, static_cast<int>(rows));
  }
  ++stats.blits;
  if (destination->primary) {
    ++stats.copiesToPrimary;
    stats.lastPresentWasFlip = false;
    DisplayDevice* device = destination->device;
    if (!device->released) display_backend::present(*device, *destination, false, false);
  }
  return kDisplayOk;
}

DisplayResult beginRowsCopy(DisplaySurface* destination, int x, int y, DisplaySurface* source, const DisplayRect& rect,
                            bool sourceColorKey, RowsCopy* copy) {
  const DisplayResult checked = checkCopy(destination, x, y, source, rect);
  if (checked != kDisplayOk) return checked;
  // A present shows the frame at once, and rows of one surface may overlap:
  // both are copyRect's alone.
  if (destination->primary || destination == source || copy == nullptr) return kInvalidRect;
  *copy = RowsCopy{destination, source, x, y, rect, sourceColorKey && source->hasColorKey};
  return kDisplayOk;
}

void copyRowsOf(const RowsCopy& copy, int begin, int end) {
  if (copy.destination == nullptr) return;
  // The destination rows the copy covers, as rows of the rectangle.
  const int first = std::max(begin - copy.y, 0);
  const int last = std::min(end - copy.y, copy.rect.bottom - copy.rect.top);
  if (first >= last) return;
  copyRectRows(*copy.destination, copy.x, copy.y, *copy.source, copy.rect, copy.keyed, first, last);
}

void endRowsCopy(const RowsCopy& copy) {
  if (copy.destination == nullptr) return;
  rowsWritten(*copy.destination, copy.y, copy.y + (copy.rect.bottom - copy.rect.top));
  ++stats.blits;
}

DisplayResult flipSurface(DisplaySurface* primary, bool waitForRetrace) {
  if (primary == nullptr || primary->backBuffer == nullptr) return kDisplayFailed;
  DisplaySurface* back = primary->backBuffer;
  if (lostNow(primary) || lostNow(back)) return kSurfaceLost;
  if (display_backend::failsNow(DisplayOperation::kFlip)) return kDisplayFailed;
  // A locked surface keeps its memory until unlock; a held context draws on it.
  if (primary->locked || back->locked || primary->contextHeld || back->contextHeld) return kDisplayFailed;
  turnChain(*primary);
  ++stats.flips;
  stats.lastPresentWasFlip = true;
  DisplayDevice* device = primary->device;
  if (!device->released) display_backend::present(*device, *primary, true, waitForRetrace);
  awaitBackWritable(*primary);
  return kDisplayOk;
}

DisplayResult getAttachedBackBuffer(DisplaySurface* primary, DisplaySurface** backBuffer) {
  if (backBuffer == nullptr) return kDisplayFailed;
  *backBuffer = nullptr;
  if (primary == nullptr || primary->backBuffer == nullptr) return kDisplayFailed;
  if (display_backend::failsNow(DisplayOperation::kGetAttachedSurface)) return kDisplayFailed;
  *backBuffer = primary->backBuffer;
  return kDisplayOk;
}

DisplayResult setSourceColorKey(DisplaySurface* surface, uint32_t low, uint32_t high) {
  if (surface == nullptr) return kDisplayFailed;
  if (display_backend::failsNow(DisplayOperation::kSetColorKey)) return kDisplayFailed;
  // The bounds are stored as given and cut to the colour bits at each copy. They take effect only
  // in copies that ask for the key with this surface as source.
  surface->hasColorKey = true;
  surface->keyLow = low;
  surface->keyHigh = high;
  return kDisplayOk;
}

DisplayResult getSurfacePixelFormat(DisplaySurface* surface, PixelFormatDesc* format) {
  if (surface == nullptr || format == nullptr) return kDisplayFailed;
  if (display_backend::failsNow(DisplayOperation::kGetPixelFormat)) return kDisplayFailed;
  *format = surface->format;
  return kDisplayOk;
}

DisplayResult restoreSurface(DisplaySurface* surface) {
  if (surface == nullptr) return kDisplayFailed;
  if (display_backend::failsNow(DisplayOperation::kRestore)) return kDisplayFailed;
  if (display_backend::surfacesLostForGood()) return kSurfaceLost;
  surface->lost = false;
  surface->zeroRows = ZeroRows{};
  forgetChainZeroRows(*surface);
  if (surface->backBuffer != nullptr) {
    surface->backBuffer->lost = false;
    surface->backBuffer->zeroRows = ZeroRows{};
  }
  return kDisplayOk;
}

ZeroRows knownZeroRows(const DisplaySurface* surface) {
  if (surface == nullptr || !tracksZeroRows(surface) || lostNow(surface)) return ZeroRows{};
  return surface->zeroRows;
}

void setKnownZeroRows(DisplaySurface* surface, int top, int bottom) {
  if (surface == nullptr || !tracksZeroRows(surface)) return;
  top = std::max(top, 0);
  bottom = std::min(bottom, surface->height);
  surface->zeroRows = top < bottom ? ZeroRows{top, bottom} : ZeroRows{};
}

// --- device contexts and text -----------------------------------------------

DisplayResult getDeviceContext(DisplaySurface* surface, DeviceContext** context) {
  if (context == nullptr) return kDisplayFailed;
  *context = nullptr;
  if (surface == nullptr) return kDisplayFailed;
  if (lostNow(surface)) return kSurfaceLost;
  if (display_backend::failsNow(DisplayOperation::kGetDC)) return kDisplayFailed;
  if (surface->contextHeld) return kDisplayFailed;
  // The context lives inside the surface, so there is one at a time and it ends with the surface.
  // It is reset at each call, so colour, font and scale do not carry over from the last holder.
  surface->context = DeviceContext{};
  surface->context.surface = surface;
  surface->contextHeld = true;
  *context = &surface->context;
  return kDisplayOk;
}

DisplayResult releaseDeviceContext(DisplaySurface* surface, DeviceContext* context) {
  if (surface == nullptr) return kDisplayFailed;
  if (lostNow(surface)) return kSurfaceLost;
  if (display_backend::failsNow(DisplayOperation::kReleaseDC)) return kDisplayFailed;
  if (!surface->contextHeld || context != &surface->context) return kDisplayFailed;
  surface->contextHeld = false;
  surface->context.surface = nullptr;  // a stale context draws nothing
  return kDisplayOk;
}

void setBackgroundTransparent(DeviceContext* context, bool transparent) {
  if (context != nullptr) context->transparent = transparent;
}

void setTextColor(DeviceContext* context, uint32_t colorRef) {
  // Drops the top byte: 0xFF112233 is stored as 0x00112233.
  if (context != nullptr) context->textColor = colorRef & 0x00FFFFFFu;
}

void selectFont(DeviceContext* context, Font* font) {
  // Only the pointer is kept, so the font has to outlive the drawing done with it.
  if (context != nullptr) context->font = font;
}

void setTextScale(DeviceContext* context, int scale) {
  // Held to 1 to 64: 0 and negative scales become 1, and 100 becomes 64.
  if (context != nullptr) context->scale = scale < 1 ? 1 : (scale > 64 ? 64 : scale);
}

bool textOut(DeviceContext* context, int x, int y, const char* bytes, int length) {
  // A context given back has a null surface and is turned away here. A length of 0 is valid and is
  // passed on.
  if (context == nullptr || context->surface == nullptr || bytes == nullptr || length < 0) return false;
  return drawTextOnSurface(*context->surface, *context, x, y, bytes, length);
}

}  // namespace platform
