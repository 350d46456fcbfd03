// KRVBmpReader: Windows BMP files of 8 (uncompressed or RLE8), 16 (5-5-5),
// 24 or 32 bits per pixel, read without ever touching a byte outside the data.
#pragma once

#include "lib/image/image_reader.h"

class KRVBmpReader : public KRVImageReader {
 public:
  KRVBmpReader() = default;
  ~KRVBmpReader() override = default;

  bool readPixels(const uint8_t* bytes, int32_t byteCount, uint8_t* output) override;
  bool readPixelSpans(const uint8_t* bytes, int32_t byteCount, uint8_t* output, KRVPixelSpans* spans) override;
  bool isValid(const uint8_t* bytes, int32_t byteCount) override;
  void getSize(const uint8_t* bytes, int32_t byteCount, int32_t* width, int32_t* height) override;
  bool canDecode(const uint8_t* bytes, int32_t byteCount) override;
};
