// MipTexture: an image as a chain of power-of-two MIP levels of 32-bit texels
// in the display's pixel format, with darkened copies for shaded wall faces.
#pragma once

#include <cstdint>

class KRVScreen;

class MipTexture {
 public:
  MipTexture() = default;
  ~MipTexture();

  MipTexture(const MipTexture&) = delete;
  MipTexture& operator=(const MipTexture&) = delete;

  // How load fits the image to power-of-two sides: keep each side's own
  // power of two (the floor's case), or crop both to the smaller one, since
  // the wall samplers address rows with the width's power of two.
  enum class Crop { kPowerOfTwo, kSquare };

  int setScreen(KRVScreen* newScreen);
  // 0 on success, -1 on failure. The image must come out as a 32-bit surface;
  // any other depth is refused and the texture keeps what it held.
  int load(const char* fileName, Crop crop = Crop::kPowerOfTwo);
  // Fills the darkened levels, then the row pairs of both sets (below).
  int buildShadedLevels(float brightness);    // 0
  int release();                              // 0
  // Exchanges everything two textures hold, the screen included.
  void swap(MipTexture& other);

  // A wall may sample this texture: it is square and holds the levels the
  // wall samplers need (at least one above 1 x 1), plain and darkened.
  bool usableAsWall() const;

  // The wall samplers; u and v are 32-bit fractions of the texture, side 0
  // reads the plain levels, any other value the darkened ones.
  uint32_t sampleNearest(uint32_t u, uint32_t v, uint8_t level, uint8_t side) const;
  uint32_t sampleBilinear(uint32_t u, uint32_t v, uint8_t level, uint8_t side) const;
  uint32_t sampleBilinearMmx(uint32_t u, uint32_t v, uint8_t level, uint8_t side) const;
  uint32_t sampleBilinearMmx2(uint32_t u, uint32_t v, uint8_t level, uint8_t side) const;

  uint16_t width = 0;
  uint16_t height = 0;
  uint32_t** levels = nullptr;        // 2 x levelCount entries: plain, then darkened
  uint32_t** shadedLevels = nullptr;  // &levels[levelCount]
  KRVScreen* screen = nullptr;
  uint8_t levelCount = 0;
  int32_t widthLog2 = 0;
  int32_t heightLog2 = 0;
  uint32_t redMask = 0;
  uint32_t greenMask = 0;
  uint32_t blueMask = 0;
  // For the wall filters: every level of both sets once more with each
  // texel beside the one below it, entry (x, y) of level k at element
  // 2 * ((y << (widthLog2 - k)) + x) holding texel (x, y), then (x, y + 1)
  // (the last row pairs with itself). Two entries side by side are the four
  // texels of a bilinear footprint in 16 bytes. 2 x levelCount entries,
  // plain then darkened; null where the level is missing or could not be
  // allocated, all null until buildShadedLevels has run.
  uint32_t** rowPairs = nullptr;

 private:
  // Level k from level k - 1 with the rounded 2 x 2 box filter.
  void buildLevel(int k, int redShift, int greenShift, int blueShift);
  void buildRowPairs();
  void releaseRowPairs();
};
