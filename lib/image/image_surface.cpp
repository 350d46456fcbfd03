// From a colour buffer to a surface: creation on the reader's screen and the
// packing of every pixel into the surface's pixel format.
#include <cstddef>
#include <cstdlib>
#include <new>

#include "lib/diag/error_sink.h"
#include "lib/display/pixel_format.h"
#include "lib/display/surface.h"
#include "lib/image/image_reader.h"

KRVSurface* KRVImageReader::createSurface(KRVFileData* data) {
  uint8_t* colours = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  if (!extract(data, &colours, &width, &height)) return nullptr;

  auto* surface = new (std::nothrow) KRVSurface;
  if (surface == nullptr || !surface->create(screen, surfaceType, width, height, mipLevels, nullptr, false)) {
    errorSink.report("Could not create surface, when loading image : %i,%i", width, height);
    if (surface != nullptr) surface->releaseRef();
    std::free(colours);
    return nullptr;
  }
  writePixels(colours, width, height, surface);
  std::free(colours);
  return surface;
}

void KRVImageReader::writePixels(const uint8_t* colours, int32_t width, int32_t height, KRVSurface* surface) {
  if (colours == nullptr || surface == nullptr || width > surface->width || height > surface->height) return;
  if (!surface->lock()) return;
  const KRVPixelFormat* format = surface->pixelFormat;
  if (format != nullptr && surface->pixels != nullptr) {
    for (int32_t y = 0; y < height; ++y) {
      uint8_t* row = surface->pixels + static_cast<ptrdiff_t>(y) * surface->pitch;
      const uint8_t* rgb = colours + static_cast<size_t>(y) * static_cast<size_t>(width) * 3;
      for (int32_t x = 0; x < width; ++x, rgb += 3) {
        const uint32_t value = (uint32_t{rgb[0]} >> format->redLoss << format->redShift) |
                               (uint32_t{rgb[1]} >> format->greenLoss << format->greenShift) |
                               (uint32_t{rgb[2]} >> format->blueLoss << format->blueShift);
        switch (format->bitsPerPixel) {
          case 16:
            row[2 * x + 0] = static_cast<uint8_t>(value);
            row[2 * x + 1] = static_cast<uint8_t>(value >> 8);
            break;
          case 24:
            row[3 * x + 0] = static_cast<uint8_t>(value);
            row[3 * x + 1] = static_cast<uint8_t>(value >> 8);
            row[3 * x + 2] = static_cast<uint8_t>(value >> 16);
            break;
          case 32:
            row[4 * x + 0] = static_cast<uint8_t>(value);
            row[4 * x + 1] = static_cast<uint8_t>(value >> 8);
            row[4 * x + 2] = static_cast<uint8_t>(value >> 16);
            row[4 * x + 3] = static_cast<uint8_t>(value >> 24);
            break;
          default:
            break;
        }
      }
    }
  }
  surface->unlock();
}
