// The two packed bilinear filters with 128-bit integer vectors. A sample reads
// its footprint as two 64-bit rows (p00 p10 and p01 p11), widens the bytes to
// 16-bit lanes and weights them with lane vectors taken from small tables, so
// no broadcast is built per pixel. Every result equals filterLanes8 /
// filterLanes16 of texel_filter.h byte for byte.
#pragma once

#include <emmintrin.h>

#include <array>
#include <cstdint>

namespace render {

// Eight 16-bit lanes, 16-byte aligned.
struct alignas(16) LaneWeights {
  uint16_t lane[8];
};

constexpr std::array<LaneWeights, 256> makeColumnWeights() {
  std::array<LaneWeights, 256> table{};
  for (int f = 0; f < 256; ++f)
    for (int lane = 0; lane < 8; ++lane)
      table[f].lane[lane] = static_cast<uint16_t>(lane < 4 ? 256 - f : f);
  return table;
}

constexpr std::array<LaneWeights, 257> makeBroadcastWeights() {
  std::array<LaneWeights, 257> table{};
  for (int b = 0; b <= 256; ++b)
    for (int lane = 0; lane < 8; ++lane) table[b].lane[lane] = static_cast<uint16_t>(b);
  return table;
}

// [256 - f, 256 - f, 256 - f, 256 - f, f, f, f, f] for f = 0..255: the column
// weights of the left and right texel, one per lane of a texel pair.
inline constexpr std::array<LaneWeights, 256> kColumnWeights = makeColumnWeights();
// [b x 8] for b = 0..256.
inline constexpr std::array<LaneWeights, 257> kBroadcastWeights = makeBroadcastWeights();

inline __m128i loadLanes(const LaneWeights& w) {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(w.lane));
}

// row0 points at texel (x, y) of the footprint, row1 at (x, y + 1); both rows
// hold the texel to the right as well.
inline uint32_t filterLanes8Sse2(const uint32_t* row0, const uint32_t* row1, uint32_t fu,
                                 uint32_t fv) {
  // At (0, 0) the first weight would be 65536, one past a 16-bit lane; the
  // plain rule gives p00 there.
  if ((fu | fv) == 0) return row0[0];
  const __m128i zero = _mm_setzero_si128();
  const __m128i top = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row0)), zero);
  const __m128i bottom = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row1)), zero);
  const __m128i columns = loadLanes(kColumnWeights[fu]);
  const __m128i wTop = _mm_srli_epi16(_mm_mullo_epi16(columns, loadLanes(kBroadcastWeights[256 - fv])), 8);
  const __m128i wBottom = _mm_srli_epi16(_mm_mullo_epi16(columns, loadLanes(kBroadcastWeights[fv])), 8);
  __m128i sum = _mm_add_epi16(_mm_mullo_epi16(top, wTop), _mm_mullo_epi16(bottom, wBottom));
  sum = _mm_add_epi16(sum, _mm_srli_si128(sum, 8));  // left pair + right pair
  sum = _mm_srli_epi16(sum, 8);
  return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(sum, sum)));
}

inline uint32_t filterLanes16Sse2(const uint32_t* row0, const uint32_t* row1, uint32_t fu,
                                  uint32_t fv) {
  if ((fu | fv) == 0) return row0[0];
  const __m128i zero = _mm_setzero_si128();
  const __m128i top = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row0)), zero);
  const __m128i bottom = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row1)), zero);
  const __m128i columns = loadLanes(kColumnWeights[fu]);
  const __m128i wTop = _mm_mullo_epi16(columns, loadLanes(kBroadcastWeights[256 - fv]));
  const __m128i wBottom = _mm_mullo_epi16(columns, loadLanes(kBroadcastWeights[fv]));
  __m128i sum = _mm_add_epi16(_mm_mulhi_epu16(top, wTop), _mm_mulhi_epu16(bottom, wBottom));
  sum = _mm_add_epi16(sum, _mm_srli_si128(sum, 8));
  return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(sum, sum)));
}

}  // namespace render
