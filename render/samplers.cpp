// The four wall samplers of a MipTexture: nearest texel, bilinear through the
// channel masks, and the two packed 8-bit-lane bilinear filters. The lane
// rules are shared with the raster pass (texel_filter.h, texel_filter_sse2.h).
#include "render/texel_filter.h"
#include "render/texel_filter_sse2.h"
#include "world/mip_texture.h"

namespace {

const uint32_t* levelBuffer(const MipTexture& texture, uint8_t level, uint8_t side) {
  return (side == 0 ? texture.levels : texture.shadedLevels)[level];
}

// The footprint of a bilinear sample: the texel at its top-left corner and
// the two fractions.
struct Footprint {
  const uint32_t* row0;
  const uint32_t* row1;
  uint32_t fu;
  uint32_t fv;
};

Footprint footprint(const MipTexture& texture, uint32_t u, uint32_t v, uint8_t level, uint8_t side) {
  const int k = texture.widthLog2 - level;
  const render::AxisFootprint x = render::bilinearAxis(u, k);
  const render::AxisFootprint y = render::bilinearAxis(v, k);
  const uint32_t* row0 = levelBuffer(texture, level, side) + (y.index << k) + x.index;
  return {row0, row0 + (1u << k), x.fraction, y.fraction};
}

}  // namespace

uint32_t MipTexture::sampleNearest(uint32_t u, uint32_t v, uint8_t level, uint8_t side) const {
  return render::nearestTexel(levelBuffer(*this, level, side), widthLog2 - level, u, v);
}

uint32_t MipTexture::sampleBilinear(uint32_t u, uint32_t v, uint8_t level, uint8_t side) const {
  const Footprint f = footprint(*this, u, v, level, side);
  return render::filterMasks(f.row0[0], f.row0[1], f.row1[0], f.row1[1], f.fu, f.fv, redMask,
                             greenMask, blueMask);
}

uint32_t MipTexture::sampleBilinearMmx(uint32_t u, uint32_t v, uint8_t level, uint8_t side) const {
  const Footprint f = footprint(*this, u, v, level, side);
  return render::filterLanes8Sse2(f.row0, f.row1, f.fu, f.fv);
}

uint32_t MipTexture::sampleBilinearMmx2(uint32_t u, uint32_t v, uint8_t level, uint8_t side) const {
  const Footprint f = footprint(*this, u, v, level, side);
  return render::filterLanes16Sse2(f.row0, f.row1, f.fu, f.fv);
}
