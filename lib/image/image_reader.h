// KRVImageReader: the base of the image readers. A reader answers whether it
// knows a file, how large its image is and what its pixels are (top-down red,
// green, blue bytes); the base turns those pixels into a surface in the
// display's pixel format.
#pragma once

#include <cstdint>

#include "lib/diag/object.h"

class KRVFileData;
class KRVPixelSpans;
class KRVScreen;
class KRVSurface;

class KRVImageReader : public KRVObject {
 public:
  // The largest image any reader decodes. Together they bound the colour
  // buffer to 2^26 x 3 bytes (192 MiB), whatever a file claims.
  static constexpr int32_t kMaxSide = 16384;
  static constexpr int64_t kMaxPixels = int64_t{1} << 26;

  KRVImageReader() = default;
  ~KRVImageReader() override = default;

  // Decodes width x height pixels of three bytes (red, green, blue), rows
  // from the top, into output. The base reads nothing.
  virtual bool readPixels(const uint8_t* bytes, int32_t byteCount, uint8_t* output);
  // Like readPixels, but the reader may leave pixels of one background
  // colour unwritten and say which in spans (see pixel_spans.h). The base
  // writes every pixel through readPixels.
  virtual bool readPixelSpans(const uint8_t* bytes, int32_t byteCount, uint8_t* output, KRVPixelSpans* spans);
  // Width x height alpha bytes. The base (and every reader here) has none.
  virtual bool readAlpha(const uint8_t* bytes, int32_t byteCount, uint8_t* output);
  virtual bool isValid(const uint8_t* bytes, int32_t byteCount);
  // The image size as stored; the base leaves the outputs untouched.
  virtual void getSize(const uint8_t* bytes, int32_t byteCount, int32_t* width, int32_t* height);
  // Whether the data can hold the pixels of an image of the stored size,
  // asked before the colour buffer is allocated so that a file cannot make
  // the reader allocate for pixels it does not contain. The base has no
  // such knowledge and answers true (its readPixels fails anyway).
  virtual bool canDecode(const uint8_t* bytes, int32_t byteCount);

  void setScreen(KRVScreen* newScreen) { screen = newScreen; }
  void setSurfaceOptions(int newSurfaceType, int newMipLevels) {
    surfaceType = newSurfaceType;
    mipLevels = newMipLevels;
  }

  // The pixels of the file as a colour buffer (from the C allocator, freed
  // by the caller with std::free). The file data is released on every path.
  bool extract(KRVFileData* data, uint8_t** colours, int32_t* width = nullptr,
               int32_t* height = nullptr);
  // The file as a new surface of the screen, owned by the caller; the file
  // data is released on every path.
  KRVSurface* createSurface(KRVFileData* data);
  // Packs the colour buffer into the surface's pixel format.
  void writePixels(const uint8_t* colours, int32_t width, int32_t height, KRVSurface* surface);
  // The same for a buffer whose pixels outside spans are the background:
  // those are filled in the surface without reading the buffer, and not
  // written at all when the background packs to 0 in a surface known to
  // start zeroed.
  void writePixelSpans(const uint8_t* colours, const KRVPixelSpans& spans, int32_t width, int32_t height,
                       KRVSurface* surface, bool surfaceZeroed);

  KRVScreen* screen = nullptr;
  int32_t surfaceType = 1;  // KRVST_AUTO
  int32_t mipLevels = 0;
  bool errorDiffusion = true;

 private:
  // extract up to the decoded pixels: the checks with their messages, the
  // zeroed colour buffer and the reader's spans; the background is not
  // filled in yet. Without colours only the checks run (and the pixels are
  // reported as not extracted). The file data is released on every path.
  bool decodeColours(KRVFileData* data, uint8_t** colours, KRVPixelSpans* spans, int32_t* width, int32_t* height);
  // Whether the screen asks for error diffusion (a 16-bit pixel format).
  bool diffusesErrors() const;
};
