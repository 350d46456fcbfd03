// MipTexture: loading an image into a chain of power-of-two levels, the
// darkened copies for shaded wall faces, and release.
#include "world/mip_texture.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "lib/diag/error_sink.h"
#include "lib/display/pixel_format.h"
#include "lib/display/surface.h"
#include "lib/image/load_image.h"

namespace {

// Sides are stored in 16 bits, so 2^15 is the largest power of two kept.
constexpr int kMaxSideLog2 = 15;

// The largest power of two not above the side (1 for a side of 1 or less).
int floorLog2(int side) {
  // Worked case: for a side of 300 the loop stops at 8, because 2 << 7 = 256 still fits and 2 << 8
  // = 512 does not.
  int log2 = 0;
  while (log2 < kMaxSideLog2 && (2 << log2) <= side) ++log2;
  return log2;
}

// A channel's rounding term 2 << shift; shifts beyond the pixel add nothing.
uint32_t roundingTerm(int shift) {
  return (shift >= 0 && shift < 31) ? (2u << shift) : 0u;
}

}  // namespace

MipTexture::~MipTexture() { release(); }

// Only pointers and numbers change hands, no texels. shadedLevels points into the array behind
// levels, and levelCount sets how many entries release frees, so these members must move together.
void MipTexture::swap(MipTexture& other) {
  std::swap(width, other.width);
  std::swap(height, other.height);
  std::swap(levels, other.levels);
  std::swap(shadedLevels, other.shadedLevels);
  std::swap(screen, other.screen);
  std::swap(levelCount, other.levelCount);
  std::swap(widthLog2, other.widthLog2);
  std::swap(heightLog2, other.heightLog2);
  std::swap(redMask, other.redMask);
  std::swap(greenMask, other.greenMask);
  std::swap(blueMask, other.blueMask);
  std::swap(rowPairs, other.rowPairs);
}

// load hands this pointer to KRVLoadImage, so it has to be set first. It is not owned: release
// neither frees nor clears it, and a texture can be loaded again without setting it anew.
int MipTexture::setScreen(KRVScreen* newScreen) {
  screen = newScreen;
  return 0;
}

void MipTexture::releaseRowPairs() {
  if (rowPairs != nullptr) {
    // The loop bound comes from levelCount, so this must run before levelCount is reset or
    // changed.
    for (int k = 0; k < 2 * levelCount; ++k) delete[] rowPairs[k];
    delete[] rowPairs;
  }
  rowPairs = nullptr;
}

void MipTexture::buildRowPairs() {
  releaseRowPairs();
  rowPairs = new (std::nothrow) uint32_t*[2 * levelCount]();
  if (rowPairs == nullptr) return;  // the filters then read the levels themselves
  for (int entry = 0; entry < 2 * levelCount; ++entry) {
    const uint32_t* level = levels[entry];
    if (level == nullptr) continue;
    // The darkened set follows the plain one, so the remainder is the MIP level in either half:
    // with 9 levels, entry 11 is darkened level 2.
    const int k = entry % levelCount;
    const size_t w = static_cast<uint32_t>(width >> k), h = static_cast<uint32_t>(height >> k);
    uint32_t* pairs = new (std::nothrow) uint32_t[2 * w * h];
    // The entry stays null from the zeroed allocation, and the remaining levels still get their
    // pairs.
    if (pairs == nullptr) continue;
    for (size_t y = 0; y < h; ++y) {
      const uint32_t* row = level + y * w;
      const uint32_t* below = y + 1 < h ? row + w : row;
      for (size_t x = 0; x < w; ++x) {
        pairs[2 * (y * w + x)] = row[x];
        pairs[2 * (y * w + x) + 1] = below[x];
      }
    }
    rowPairs[entry] = pairs;
  }
}

int MipTexture::release() {
  // Has to come before levelCount is zeroed below, since it counts its entries with it.
  releaseRowPairs();
  if (levels != nullptr) {
    for (int k = 0; k < 2 * levelCount; ++k) delete[] levels[k];
    // This also frees the storage shadedLevels points into, which is why that pointer is only
    // cleared and never deleted itself.
    delete[] levels;
  }
  levels = nullptr;
  shadedLevels = nullptr;
  levelCount = 0;
  width = 0;
  height = 0;
  widthLog2 = 0;
  heightLog2 = 0;
  return 0;
}

int MipTexture::load(const char* fileName, Crop crop) {
  // The image surface is only a source: it goes on every path.
  const std::unique_ptr<KRVSurface> image(KRVLoadImage(screen, fileName));
  if (!image) return -1;

  const KRVPixelFormat* format = image->pixelFormat;
  if (format == nullptr || format->bitsPerPixel != 32) {
    errorSink.report("Texture images must have 32 bits per pixel : %i", format != nullptr ? format->bitsPerPixel : 0);
    return -1;
  }
  if (image->width < 1 || image->height < 1) {
    errorSink.report("Bad image file");
    return -1;
  }

  // Placed after the checks above, so an image that is missing, of the wrong depth or without any
  // pixels leaves the old texture intact.
  release();
  // A failure from here on leaves the texture empty.
  auto fail = [this] {
    release();
    return -1;
  };

  widthLog2 = floorLog2(image->width);
  heightLog2 = floorLog2(image->height);
  // A 300 x 200 image has logs 8 and 7; the square crop takes 7 for both and keeps 128 x 128,
  // while the other mode keeps 256 x 128.
  if (crop == Crop::kSquare) {
    const int side = widthLog2 < heightLog2 ? widthLog2 : heightLog2;
    widthLog2 = side;
    heightLog2 = side;
  }
  width = static_cast<uint16_t>(1u << widthLog2);
  height = static_cast<uint16_t>(1u << heightLog2);
  // The chain ends when the shorter side reaches 1, as the box filter needs two source rows and
  // two columns. A 256 x 64 texture gets 7 levels, the last one 4 x 1.
  const int count = (widthLog2 < heightLog2 ? widthLog2 : heightLog2) + 1;

  // One array holds both sets. It starts zeroed so that release can delete every entry even if
  // load fails halfway.
  levels = new (std::nothrow) uint32_t*[2 * count]();
  if (levels != nullptr) {
    // Set before any level is allocated, so that fail frees whatever exists by then.
    levelCount = static_cast<uint8_t>(count);
    shadedLevels = levels + count;
    levels[0] = new (std::nothrow) uint32_t[size_t{width} * height];
  }
  if (levels == nullptr || levels[0] == nullptr) {
    errorSink.report("Could not allocate texture levels : %i,%i", int{width}, int{height});
    return fail();
  }

  if (!image->lock()) return fail();
  // The pitch is in bytes and must cover a full row of 4-byte pixels, or the row copies below
  // would read past it.
  if (image->pixels == nullptr || image->pitch < 4 * image->width) {
    image->unlock();
    errorSink.report("Could not lock the surface");
    return fail();
  }
  // Top-left width x height pixels; the rest of the image is dropped.
  for (int y = 0; y < height; ++y) {
    std::memcpy(levels[0] + static_cast<size_t>(y) * width, image->pixels + static_cast<ptrdiff_t>(y) * image->pitch,
                size_t{width} * sizeof(uint32_t));
  }
  image->unlock();

  // The masks are kept in the object because buildLevel reads them in the loop below and
  // buildShadedLevels needs them after the image is gone.
  redMask = format->redMask;
  greenMask = format->greenMask;
  blueMask = format->blueMask;
  // Ascending order matters: each level is filtered from the one before it.
  for (int k = 1; k < levelCount; ++k) {
    levels[k] = new (std::nothrow) uint32_t[size_t{static_cast<uint32_t>(width >> k)} * (height >> k)];
    if (levels[k] == nullptr) {
      errorSink.report("Could not allocate texture levels : %i,%i", width >> k, height >> k);
      return fail();
    }
    buildLevel(k, format->redShift, format->greenShift, format->blueShift);
  }
  return 0;
}

void MipTexture::buildLevel(int k, int redShift, int greenShift, int blueShift) {
  const int sourceWidth = width >> (k - 1);
  const int targetWidth = width >> k;
  const int targetHeight = height >> k;
  const uint32_t* source = levels[k - 1];
  uint32_t* target = levels[k];
  const uint32_t masks[3] = {redMask, greenMask, blueMask};
  const uint32_t rounding[3] = {roundingTerm(redShift), roundingTerm(greenShift), roundingTerm(blueShift)};

  for (int y = 0; y < targetHeight; ++y) {
    const uint32_t* upper = source + static_cast<size_t>(2 * y) * sourceWidth;
    const uint32_t* lower = upper + sourceWidth;
    for (int x = 0; x < targetWidth; ++x) {
      const uint32_t a = upper[2 * x];
      const uint32_t b = upper[2 * x + 1];
      const uint32_t c = lower[2 * x];
      const uint32_t d = lower[2 * x + 1];
      uint32_t texel = 0;
      for (int channel = 0; channel < 3; ++channel) {
        // Example for a channel at shift 0 with values 1, 2, 2 and 2: the sum 7 plus the rounding
        // term 2 is 9, and 9 >> 2 gives 2. The final mask drops fraction bits that the shift moved
        // below the channel.
        const uint32_t m = masks[channel];
        // The four channel values keep their place in the pixel; adding half
        // of four units of the channel before the shift rounds the average.
        texel += (((a & m) + (b & m) + (c & m) + (d & m) + rounding[channel]) >> 2) & m;
      }
      target[static_cast<size_t>(y) * targetWidth + x] = texel;
    }
  }
}

int MipTexture::buildShadedLevels(float brightness) {
  // The brightness in 1/256 steps, truncated (0.82 gives 209). Clamped to
  // [0, 256] so that the scaled channels stay inside their masks.
  const float scaled = brightness * 256.0f;
  uint32_t f = 0;
  // A NaN fails both comparisons and leaves f at 0, so the conversion to an integer only sees
  // values between 0 and 256.
  if (scaled >= 256.0f) {
    f = 256;
  } else if (scaled > 0.0f) {
    f = static_cast<uint32_t>(scaled);
  }

  if (levelCount == 0 || levels == nullptr) return 0;
  for (int k = 0; k < levelCount; ++k) {
    const uint32_t* plain = levels[k];
    if (plain == nullptr) continue;
    const size_t count = size_t{static_cast<uint32_t>(width >> k)} * (height >> k);
    // A repeated call replaces the darkened copy. It is computed from the plain level again, so
    // brightness does not accumulate over calls.
    delete[] shadedLevels[k];
    shadedLevels[k] = new (std::nothrow) uint32_t[count];
    uint32_t* shaded = shadedLevels[k];
    if (shaded == nullptr) {
      errorSink.report("Could not allocate texture levels : %i,%i", width >> k, height >> k);
      continue;
    }
    for (size_t i = 0; i < count; ++i) {
      const uint32_t t = plain[i];
      // Each channel is scaled in place and masked again, so its fraction bits cannot spill into
      // the channel below. With f = 209, a channel value of 200 becomes 200 * 209 >> 8 = 163.
      shaded[i] = (((t & redMask) * f >> 8) & redMask) + (((t & greenMask) * f >> 8) & greenMask) +
                  (((t & blueMask) * f >> 8) & blueMask);
    }
  }
  // The pairs are copies of the texels, so they are rebuilt once both sets are final; texels
  // changed later would not show up in them.
  buildRowPairs();
  return 0;
}

// A texture that has been loaded but not yet shaded fails here, because its darkened entries are
// still null. A 1 x 1 image fails too, having a single level. Missing row pairs do not matter to
// this test.
bool MipTexture::usableAsWall() const {
  if (levels == nullptr || shadedLevels == nullptr || levelCount < 2 || width != height) return false;
  for (int k = 0; k < levelCount; ++k) {
    if (levels[k] == nullptr || shadedLevels[k] == nullptr) return false;
  }
  return true;
}
