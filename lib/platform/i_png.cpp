// PNG encoding on Linux: libpng's simplified writer, the whole file into memory.
#include <png.h>

#include <cstring>

#include "lib/platform/i_picture_files.h"

namespace platform {
namespace {

constexpr int32_t kMaxPngSide = 16384;

}  // namespace

bool encodePngRgb(int32_t width, int32_t height, const uint8_t* rgb, size_t rgbBytes, std::vector<uint8_t>& out) {
  out.clear();
  if (width <= 0 || height <= 0 || width > kMaxPngSide || height > kMaxPngSide || rgb == nullptr ||
      rgbBytes != static_cast<size_t>(width) * static_cast<size_t>(height) * 3) {
    return false;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  // The bound libpng gives for this image, so that one pass suffices.
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
  out.resize(size);
  if (png_image_write_to_memory(&image, out.data(), &size, 0, rgb, width * 3, nullptr) == 0) {
    png_image_free(&image);
    out.clear();
    return false;
  }
  out.resize(size);
  return true;
}

}  // namespace platform
