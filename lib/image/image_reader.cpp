// The base image reader: every slot answers that it cannot read anything.
#include "lib/image/image_reader.h"

#include "lib/image/pixel_spans.h"

bool KRVImageReader::readPixels(const uint8_t*, int32_t, uint8_t*) { return false; }
bool KRVImageReader::readAlpha(const uint8_t*, int32_t, uint8_t*) { return false; }
bool KRVImageReader::isValid(const uint8_t*, int32_t) { return false; }
void KRVImageReader::getSize(const uint8_t*, int32_t, int32_t*, int32_t*) {}
bool KRVImageReader::canDecode(const uint8_t*, int32_t) { return true; }

// A reader that overrides only readPixels gets its spans from here: the call is virtual, and
// marking the spans complete beforehand means that no pixel is later taken for background.
bool KRVImageReader::readPixelSpans(const uint8_t* bytes, int32_t byteCount, uint8_t* output, KRVPixelSpans* spans) {
  if (spans != nullptr) spans->setComplete();
  return readPixels(bytes, byteCount, output);
}
