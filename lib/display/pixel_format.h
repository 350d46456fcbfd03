// KRVPixelFormat: how the bits of a pixel hold red, green, blue and alpha,
// with every mask, shift, loss and widening factor ready to use.
#pragma once

#include <cstdint>

#include "lib/diag/object.h"
#include "lib/platform/i_display.h"

class KRVSurface;

class KRVPixelFormat : public KRVObject {
 public:
  KRVPixelFormat() = default;

  bool fromSurface(KRVSurface* surface);
  bool set(const platform::PixelFormatDesc& description);

  static int lowestBit(uint32_t mask);
  static int bitCount(uint32_t mask);

  // A channel of a pixel value widened to 8 bits; a channel with all its bits
  // set gives 255.
  uint32_t expandRed(uint32_t value) const;
  uint32_t expandGreen(uint32_t value) const;
  uint32_t expandBlue(uint32_t value) const;

  uint32_t alphaMask = 0;
  uint32_t redMask = 0;
  uint32_t greenMask = 0;
  uint32_t blueMask = 0;
  int alphaShift = 0;
  int redShift = 0;
  int greenShift = 0;
  int blueShift = 0;
  int alphaLoss = 0;
  int redLoss = 0;
  int greenLoss = 0;
  int blueLoss = 0;
  int bitsPerPixel = 0;
  int alphaBits = 0;
  platform::PixelFormatDesc ddpf;
  int redScale = 0;
  int greenScale = 0;
  int blueScale = 0;
};
