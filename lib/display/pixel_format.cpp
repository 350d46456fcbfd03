// KRVPixelFormat: derives masks, shifts, losses and widening factors from a
// pixel format description, and widens channels of pixel values to 8 bits.
#include "lib/display/pixel_format.h"

#include "lib/diag/error_sink.h"
#include "lib/display/surface.h"

bool KRVPixelFormat::fromSurface(KRVSurface* surface) {
  ddpf = platform::PixelFormatDesc{};
  ddpf.size = 32;
  if (surface == nullptr || surface->ddSurface == nullptr ||
      platform::getSurfacePixelFormat(surface->ddSurface, &ddpf) != platform::kDisplayOk) {
    errorSink.report("Could not get pixelformat information from surface");
    return false;
  }
  return set(ddpf);
}

bool KRVPixelFormat::set(const platform::PixelFormatDesc& description) {
  if (&description != &ddpf) ddpf = description;
  bitsPerPixel = static_cast<int>(ddpf.rgbBitCount);
  redMask = ddpf.redMask;
  greenMask = ddpf.greenMask;
  blueMask = ddpf.blueMask;
  redShift = lowestBit(redMask);
  greenShift = lowestBit(greenMask);
  blueShift = lowestBit(blueMask);
  const int redBits = bitCount(redMask);
  const int greenBits = bitCount(greenMask);
  const int blueBits = bitCount(blueMask);
  redLoss = 8 - redBits;
  greenLoss = 8 - greenBits;
  blueLoss = 8 - blueBits;
  alphaMask = ddpf.alphaMask;
  alphaBits = bitCount(alphaMask);
  alphaLoss = 8 - alphaBits;
  alphaShift = lowestBit(alphaMask);
  if (redMask != 0 && greenMask != 0 && blueMask != 0) {
    // 0xFF0000 / (2^bits - 1): the 16.16 factor that takes the channel's
    // maximum to just under 255 (the all-ones case is handled apart).
    // 64-bit so that a 32-bit mask cannot overflow the shift.
    auto scaleFor = [](int bits) { return static_cast<int>(0xFF0000ull / ((1ull << bits) - 1)); };
    redScale = scaleFor(redBits);
    greenScale = scaleFor(greenBits);
    blueScale = scaleFor(blueBits);
  }
  return true;
}

int KRVPixelFormat::lowestBit(uint32_t mask) {
  for (int bit = 0; bit < 32; ++bit) {
    if ((mask >> bit) & 1u) return bit;
  }
  return 0;
}

int KRVPixelFormat::bitCount(uint32_t mask) {
  int count = 0;
  for (int bit = 0; bit < 32; ++bit) count += static_cast<int>((mask >> bit) & 1u);
  return count;
}

namespace {

uint32_t expandChannel(uint32_t value, uint32_t mask, int shift, int scale) {
  const uint32_t bits = value & mask;
  if (bits == mask) return 255;
  return ((bits >> shift) * static_cast<uint32_t>(scale)) >> 16;
}

}  // namespace

uint32_t KRVPixelFormat::expandRed(uint32_t value) const { return expandChannel(value, redMask, redShift, redScale); }

uint32_t KRVPixelFormat::expandGreen(uint32_t value) const {
  return expandChannel(value, greenMask, greenShift, greenScale);
}

uint32_t KRVPixelFormat::expandBlue(uint32_t value) const {
  return expandChannel(value, blueMask, blueShift, blueScale);
}
