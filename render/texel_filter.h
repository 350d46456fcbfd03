// The lane rules of the four wall samplers as inline functions, so that the
// raster pass and the MipTexture samplers compute exactly the same texels:
// the footprint of a bilinear sample on one axis, the channel-mask filter,
// and the two packed 8-bit-lane filters (8-bit weights with one shift after
// the sum, 16-bit weights with a high-half product per term). The plain
// integer forms here are the reference; texel_filter_sse2.h holds the vector
// forms, which must give the same bytes.
#pragma once

#include <cstdint>

namespace render {

// Texel index and 8-bit fraction of a bilinear sample along one axis of a
// level 2^k texels long (1 <= k <= 24). The coordinate is a 32-bit fraction of
// the whole texture; the index is its top k bits, the fraction the 8 bits
// below them. The last texel is blended with the one before it (fraction
// 255), so the filter never wraps around the edge.
struct AxisFootprint {
  uint32_t index;
  uint32_t fraction;
};

inline AxisFootprint bilinearAxis(uint32_t coordinate, int k) {
  const uint32_t last = (1u << k) - 1;
  const uint32_t index = coordinate >> (32 - k);
  if (index == last) return {last - 1, 255};
  return {index, (coordinate << k) >> 24};
}

// Nearest texel of a level 2^k texels wide.
inline uint32_t nearestTexel(const uint32_t* level, int k, uint32_t u, uint32_t v) {
  const int shift = 32 - k;
  return level[((v >> shift) << k) + (u >> shift)];
}

// The four 8-bit weights (0..256) of a footprint, products truncated.
struct Weights8 {
  uint32_t w00, w10, w01, w11;
};

inline Weights8 weights8(uint32_t fu, uint32_t fv) {
  return {((256 - fu) * (256 - fv)) >> 8, (fu * (256 - fv)) >> 8, ((256 - fu) * fv) >> 8,
          (fu * fv) >> 8};
}

// Bilinear filter per colour channel through the three masks. Bits outside
// the masks are 0 in the result.
inline uint32_t filterMasks(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, uint32_t fu,
                            uint32_t fv, uint32_t redMask, uint32_t greenMask, uint32_t blueMask) {
  const Weights8 w = weights8(fu, fv);
  auto channel = [&](uint32_t m) {
    return (((p00 & m) * w.w00 + (p10 & m) * w.w10 + (p01 & m) * w.w01 + (p11 & m) * w.w11) >> 8) &
           m;
  };
  return channel(redMask) | channel(greenMask) | channel(blueMask);
}

// Bilinear filter on the four bytes of the texels with 8-bit weights: each
// lane is the weighted sum shifted right by 8 once, saturated to a byte.
inline uint32_t filterLanes8(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, uint32_t fu,
                             uint32_t fv) {
  const Weights8 w = weights8(fu, fv);
  uint32_t result = 0;
  for (int lane = 0; lane < 4; ++lane) {
    const int s = lane * 8;
    uint32_t sum = ((p00 >> s) & 0xFF) * w.w00 + ((p10 >> s) & 0xFF) * w.w10 +
                   ((p01 >> s) & 0xFF) * w.w01 + ((p11 >> s) & 0xFF) * w.w11;
    sum &= 0xFFFF;  // the sum lives in a 16-bit lane
    uint32_t byte = sum >> 8;
    if (byte > 255) byte = 255;
    result |= byte << s;
  }
  return result;
}

// Bilinear filter on the four bytes with 16-bit weights: every term is the
// high half of a 16 x 16 product, truncated on its own; at fraction (0, 0)
// the first texel is returned as it is (its weight would be 65536).
inline uint32_t filterLanes16(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, uint32_t fu,
                              uint32_t fv) {
  if ((fu | fv) == 0) return p00;
  const uint32_t w00 = (256 - fu) * (256 - fv), w10 = fu * (256 - fv);
  const uint32_t w01 = (256 - fu) * fv, w11 = fu * fv;
  uint32_t result = 0;
  for (int lane = 0; lane < 4; ++lane) {
    const int s = lane * 8;
    uint32_t sum = ((((p00 >> s) & 0xFF) * w00) >> 16) + ((((p10 >> s) & 0xFF) * w10) >> 16) +
                   ((((p01 >> s) & 0xFF) * w01) >> 16) + ((((p11 >> s) & 0xFF) * w11) >> 16);
    sum &= 0xFFFF;
    if (sum > 255) sum = 255;
    result |= sum << s;
  }
  return result;
}

// True when each of the three masks is one whole byte of the low 24 bits and
// no two are the same byte: the mask filter then equals the 8-bit lane filter
// with the byte outside the masks cleared. (A mask in the top byte would
// overflow the mask filter's 32-bit sums, which the lanes do not.)
inline bool masksAreWholeBytes(uint32_t redMask, uint32_t greenMask, uint32_t blueMask) {
  auto byteIndex = [](uint32_t m) {
    for (int i = 0; i < 3; ++i)
      if (m == (0xFFu << (8 * i))) return i;
    return -1;
  };
  const int r = byteIndex(redMask), g = byteIndex(greenMask), b = byteIndex(blueMask);
  return r >= 0 && g >= 0 && b >= 0 && r != g && g != b && r != b;
}

}  // namespace render
