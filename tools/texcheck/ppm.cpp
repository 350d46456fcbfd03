// Binary PPM output of a surface.
#include "tools/texcheck/ppm.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "lib/display/pixel_format.h"
#include "lib/display/surface.h"
#include "lib/platform/i_file_write.h"

// Copies the locked surface into packed RGB rows from the top, unlocks it, then builds header and
// pixels in memory so that the file is written in a single call.
bool writePpm(KRVSurface* surface, const char* path) {
  const KRVPixelFormat* format = surface->pixelFormat;
  if (format == nullptr || !surface->lock()) return false;
  const int bytesPerPixel = format->bitsPerPixel / 8;
  std::vector<uint8_t> rgb;
  rgb.reserve(static_cast<size_t>(surface->width) * surface->height * 3);
  for (int y = 0; y < surface->height; ++y) {
    // Rows are pitch bytes apart, which may exceed width * bytesPerPixel; the output drops such
    // padding.
    const uint8_t* row = surface->pixels + static_cast<ptrdiff_t>(y) * surface->pitch;
    for (int x = 0; x < surface->width; ++x) {
      // Zeroed for each pixel because a 16-bit format fills just two of the four bytes.
      uint32_t value = 0;
      std::memcpy(&value, row + static_cast<ptrdiff_t>(x) * bytesPerPixel, static_cast<size_t>(bytesPerPixel));
      rgb.push_back(static_cast<uint8_t>(format->expandRed(value)));
      rgb.push_back(static_cast<uint8_t>(format->expandGreen(value)));
      rgb.push_back(static_cast<uint8_t>(format->expandBlue(value)));
    }
  }
  surface->unlock();

  char header[64];
  const int headerLength = std::snprintf(header, sizeof header, "P6\n%d %d\n255\n", surface->width, surface->height);
  // headerLength excludes snprintf's terminating null, so the pixel bytes directly follow the last
  // newline.
  std::vector<uint8_t> file(header, header + headerLength);
  file.insert(file.end(), rgb.begin(), rgb.end());
  return platform::replaceFile(path, file.data(), file.size());
}
