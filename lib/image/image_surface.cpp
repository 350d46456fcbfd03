// From a colour buffer to a surface: creation on the reader's screen and the
// packing of every pixel into the surface's pixel format. Pixels that the
// reader left to the background are filled in the surface without a look at
// the colour buffer.
#include <cstddef>
#include <cstdlib>
#include <new>

#include "lib/diag/error_sink.h"
#include "lib/display/pixel_format.h"
#include "lib/display/screen.h"
#include "lib/display/surface.h"
#include "lib/image/error_diffusion.h"
#include "lib/image/image_reader.h"
#include "lib/image/pixel_spans.h"

namespace {

uint32_t pack(const KRVPixelFormat& format, const uint8_t* rgb) {
  return (uint32_t{rgb[0]} >> format.redLoss << format.redShift) |
         (uint32_t{rgb[1]} >> format.greenLoss << format.greenShift) |
         (uint32_t{rgb[2]} >> format.blueLoss << format.blueShift);
}

// Bytes per stored pixel of the depths that are written; 0 for any other.
size_t storedBytes(int bitsPerPixel) {
  return bitsPerPixel == 16 || bitsPerPixel == 24 || bitsPerPixel == 32 ? static_cast<size_t>(bitsPerPixel / 8) : 0;
}

// The low Bytes bytes of value, least significant first.
template <size_t Bytes>
void store(uint8_t* at, uint32_t value) {
  for (size_t i = 0; i < Bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// count pixels from rgb packed into out, Bytes bytes each.
template <size_t Bytes>
void packRun(const KRVPixelFormat& format, const uint8_t* rgb, uint8_t* out, int32_t count) {
  for (int32_t x = 0; x < count; ++x, rgb += 3, out += Bytes) store<Bytes>(out, pack(format, rgb));
}

void packRun(const KRVPixelFormat& format, const uint8_t* rgb, uint8_t* out, int32_t count, size_t bytes) {
  switch (bytes) {
    case 2: packRun<2>(format, rgb, out, count); break;
    case 3: packRun<3>(format, rgb, out, count); break;
    case 4: packRun<4>(format, rgb, out, count); break;
    default: break;
  }
}

}  // namespace

KRVSurface* KRVImageReader::createSurface(KRVFileData* data) {
  uint8_t* colours = nullptr;
  KRVPixelSpans spans;
  int32_t width = 0;
  int32_t height = 0;
  if (!decodeColours(data, &colours, &spans, &width, &height)) return nullptr;
  if (diffusesErrors()) {
    // The error runs along whole rows: every pixel takes part.
    spans.fillBackground(colours, width, height, true);
    spans.setComplete();
    KRVSpreadRoundingError(colours, width, height, *screen->pixelFormat);
  }

  auto* surface = new (std::nothrow) KRVSurface;
  if (surface == nullptr || !surface->create(screen, surfaceType, width, height, mipLevels, nullptr, false)) {
    errorSink.report("Could not create surface, when loading image : %i,%i", width, height);
    if (surface != nullptr) surface->releaseRef();
    std::free(colours);
    return nullptr;
  }
  writePixelSpans(colours, spans, width, height, surface, surface->type == KRVST_USERMEMORY);
  std::free(colours);
  return surface;
}

void KRVImageReader::writePixels(const uint8_t* colours, int32_t width, int32_t height, KRVSurface* surface) {
  writePixelSpans(colours, KRVPixelSpans(), width, height, surface, false);
}

void KRVImageReader::writePixelSpans(const uint8_t* colours, const KRVPixelSpans& spans, int32_t width,
                                     int32_t height, KRVSurface* surface, bool surfaceZeroed) {
  if (colours == nullptr || surface == nullptr || width > surface->width || height > surface->height) return;
  if (!surface->lock()) return;
  const KRVPixelFormat* format = surface->pixelFormat;
  const size_t bytes = format != nullptr ? storedBytes(format->bitsPerPixel) : 0;
  if (bytes > 0 && surface->pixels != nullptr) {
    uint8_t background[4];
    const uint32_t packedBackground = pack(*format, spans.background());
    packRun(*format, spans.background(), background, 1, bytes);
    const bool fillBackground = !spans.complete() && !(surfaceZeroed && packedBackground == 0);
    for (int32_t y = 0; y < height; ++y) {
      uint8_t* row = surface->pixels + static_cast<ptrdiff_t>(y) * surface->pitch;
      const int32_t begin = spans.begin(y);
      const int32_t end = spans.end(y, width);
      const uint8_t* rgb = colours + (static_cast<size_t>(y) * static_cast<size_t>(width) + begin) * 3;
      packRun(*format, rgb, row + bytes * begin, end - begin, bytes);
      if (!fillBackground) continue;
      KRVFillPixels(row, background, bytes, static_cast<size_t>(begin));
      KRVFillPixels(row + bytes * end, background, bytes, static_cast<size_t>(width - end));
    }
  }
  surface->unlock();
}
