// From file data to a checked, decoded colour buffer: format check, size
// caps, decoding, and error diffusion for 16-bit screens.
#include <cstdlib>

#include "lib/diag/error_sink.h"
#include "lib/display/pixel_format.h"
#include "lib/display/screen.h"
#include "lib/image/error_diffusion.h"
#include "lib/image/file_loader.h"
#include "lib/image/image_reader.h"
#include "lib/image/pixel_spans.h"

bool KRVImageReader::decodeColours(KRVFileData* data, uint8_t** colours, KRVPixelSpans* spans, int32_t* width,
                                   int32_t* height) {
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
  *width = imageWidth;
  *height = imageHeight;

  // Sides above the caps are refused like empty ones, before anything is
  // allocated for them.
  if (imageWidth <= 0 || imageHeight <= 0 || imageWidth > kMaxSide || imageHeight > kMaxSide ||
      int64_t{imageWidth} * imageHeight > kMaxPixels) {
    data->releaseRef();
    errorSink.report("Bad image file");
    return false;
  }

  // Zeroed memory: a large block comes straight from the system's zero
  // pages, so the pixels a reader leaves to the background cost nothing.
  uint8_t* buffer = nullptr;
  bool decoded = false;
  if (colours != nullptr && canDecode(bytes, byteCount)) {
    buffer = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(imageWidth) * static_cast<size_t>(imageHeight), 3));
    decoded = buffer != nullptr && readPixelSpans(bytes, byteCount, buffer, spans);
  }
  if (!decoded) {
    errorSink.report("Could not extract image-pixels");
    data->releaseRef();
    std::free(buffer);
    return false;
  }
  *colours = buffer;
  data->releaseRef();
  return true;
}

bool KRVImageReader::diffusesErrors() const {
  return errorDiffusion && screen != nullptr && screen->pixelFormat != nullptr &&
         screen->pixelFormat->bitsPerPixel == 16;
}

bool KRVImageReader::extract(KRVFileData* data, uint8_t** colours, int32_t* width, int32_t* height) {
  if (colours != nullptr) *colours = nullptr;
  // The sizes go to the caller's outputs as soon as they are known, as on
  // every path of the checks.
  int32_t ownWidth = 0;
  int32_t ownHeight = 0;
  int32_t* imageWidth = width != nullptr ? width : &ownWidth;
  int32_t* imageHeight = height != nullptr ? height : &ownHeight;
  uint8_t* buffer = nullptr;
  KRVPixelSpans spans;
  if (!decodeColours(data, colours != nullptr ? &buffer : nullptr, &spans, imageWidth, imageHeight)) return false;

  spans.fillBackground(buffer, *imageWidth, *imageHeight, true);
  if (diffusesErrors()) KRVSpreadRoundingError(buffer, *imageWidth, *imageHeight, *screen->pixelFormat);
  *colours = buffer;
  return true;
}
