// From file data to a checked, decoded colour buffer: format check, size
// caps, decoding, and error diffusion for 16-bit screens.
#include <cstdlib>

#include "lib/diag/error_sink.h"
#include "lib/display/pixel_format.h"
#include "lib/display/screen.h"
#include "lib/image/error_diffusion.h"
#include "lib/image/file_loader.h"
#include "lib/image/image_reader.h"

bool KRVImageReader::extract(KRVFileData* data, uint8_t** colours, int32_t* width, int32_t* height) {
  if (colours != nullptr) *colours = nullptr;
  if (data == nullptr) {
    errorSink.report("Could not extract image-pixels");
    return false;
  }
  uint8_t* bytes = nullptr;
  int32_t byteCount = 0;
  data->getBuffer(&bytes, &byteCount);

  if (!isValid(bytes, byteCount)) {
    data->releaseRef();
    errorSink.report("Bad image fileformat");
    return false;
  }
  int32_t imageWidth = 0;
  int32_t imageHeight = 0;
  getSize(bytes, byteCount, &imageWidth, &imageHeight);
  if (width != nullptr) *width = imageWidth;
  if (height != nullptr) *height = imageHeight;

  // Sides above the caps are refused like empty ones, before anything is
  // allocated for them.
  if (imageWidth <= 0 || imageHeight <= 0 || imageWidth > kMaxSide || imageHeight > kMaxSide ||
      int64_t{imageWidth} * imageHeight > kMaxPixels) {
    data->releaseRef();
    errorSink.report("Bad image file");
    return false;
  }

  uint8_t* buffer = nullptr;
  bool decoded = false;
  if (colours != nullptr && canDecode(bytes, byteCount)) {
    buffer = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(imageWidth) * static_cast<size_t>(imageHeight) * 3));
    decoded = buffer != nullptr && readPixels(bytes, byteCount, buffer);
  }
  if (!decoded) {
    errorSink.report("Could not extract image-pixels");
    data->releaseRef();
    std::free(buffer);
    return false;
  }

  if (errorDiffusion && screen != nullptr && screen->pixelFormat != nullptr &&
      screen->pixelFormat->bitsPerPixel == 16) {
    KRVSpreadRoundingError(buffer, imageWidth, imageHeight, *screen->pixelFormat);
  }
  *colours = buffer;
  data->releaseRef();
  return true;
}
