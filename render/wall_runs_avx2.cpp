// The AVX2 wall runs. Per group of eight columns: v = (y - originRow) * vStep
// in 32-bit lanes, the texel row its top k bits and the vertical fraction the
// 8 bits below them (variable shifts per lane), the last row clamped as the
// plain footprint does, and the texels fetched through 64-bit addresses
// (every column may read another level of another texture): one 4-byte
// load for the nearest texel, one 16-byte load of the row pairs
// (MipTexture::rowPairs) per footprint for the filters. The
// filters then run on two pixels per register, one per 128-bit half, with
// the lane arithmetic of texel_filter.h: truncations, weights and sums that
// give the same bytes.
#include <immintrin.h>

#include "render/wall_runs.h"

namespace render {
namespace {

struct Rows {
  __m256i row;  // texel row of the footprint's top (clamped for filters)
  __m256i fv;   // vertical fraction, 0..255
  __m256i k;
};

__attribute__((target("avx2"))) inline Rows texelRows(const WallLanes& lanes, int x, __m256i y, bool clamp) {
  const __m256i origin = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes.originRow + x));
  const __m256i step = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes.vStep + x));
  const __m256i k = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes.k + x));
  const __m256i down = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes.down + x));
  const __m256i v = _mm256_mullo_epi32(_mm256_sub_epi32(y, origin), step);
  __m256i row = _mm256_srlv_epi32(v, down);
  __m256i fv = _mm256_srli_epi32(_mm256_sllv_epi32(v, k), 24);
  if (clamp) {
    // The last row blends with the one above it: row - 1, fraction 255.
    const __m256i last = _mm256_cmpeq_epi32(
        row, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes.lastRow + x)));
    row = _mm256_add_epi32(row, last);
    fv = _mm256_or_si256(fv, _mm256_and_si256(last, _mm256_set1_epi32(255)));
  }
  return {row, fv, k};
}

// Addresses of four columns' texels: their texel pointers plus 32-bit byte
// offsets.
__attribute__((target("avx2"))) inline __m256i addresses(__m256i texels, __m128i offsets) {
  return _mm256_add_epi64(texels, _mm256_cvtepu32_epi64(offsets));
}

__attribute__((target("avx2"))) inline __m256i loadTexels(const WallLanes& lanes, int x) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes.texels + x));
}

__attribute__((target("avx2"))) void nearestGroup(uint32_t* out, const WallLanes& lanes, int x, __m256i y) {
  const Rows r = texelRows(lanes, x, y, false);
  const __m256i offset = _mm256_sllv_epi32(r.row, _mm256_add_epi32(r.k, _mm256_set1_epi32(2)));
  alignas(32) uint64_t a[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(a), addresses(loadTexels(lanes, x), _mm256_castsi256_si128(offset)));
  _mm256_store_si256(reinterpret_cast<__m256i*>(a + 4),
                     addresses(loadTexels(lanes, x + 4), _mm256_extracti128_si256(offset, 1)));
  // Eight plain loads and stores were quicker than two gathers.
  for (int i = 0; i < 8; ++i) out[x + i] = *reinterpret_cast<const uint32_t*>(a[i]);
}

// The addresses of the eight columns' footprints in their row pairs (two
// entries of 8 bytes per texel row); returns the vertical fractions.
__attribute__((target("avx2"))) inline __m256i footprintAddresses(const WallLanes& lanes, int x, __m256i y,
                                                                 uint64_t* address) {
  const Rows r = texelRows(lanes, x, y, true);
  const __m256i offset = _mm256_sllv_epi32(r.row, _mm256_add_epi32(r.k, _mm256_set1_epi32(3)));
  _mm256_store_si256(reinterpret_cast<__m256i*>(address),
                     addresses(loadTexels(lanes, x), _mm256_castsi256_si128(offset)));
  _mm256_store_si256(reinterpret_cast<__m256i*>(address + 4),
                     addresses(loadTexels(lanes, x + 4), _mm256_extracti128_si256(offset, 1)));
  return r.fv;
}

// The footprints of the columns c and c + 4, one per 128-bit half: the 16
// bytes p00, p01, p10, p11 of two neighbouring row-pair entries. Filtering
// columns (c, c + 4) in the two halves of a register lets an in-lane shuffle
// broadcast each column's weights from the plain column order, and packing
// the pairs (0, 4), (1, 5), (2, 6), (3, 7) gives the columns back in order.
__attribute__((target("avx2"))) inline __m256i fetchColumns(const uint64_t* address, int c) {
  return _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(address[c + 4]),
                             reinterpret_cast<const __m128i*>(address[c]));
}

// The 8-bit-weight filter of the columns c and c + 4, one per 128-bit half,
// as four 32-bit channel sums each. From the footprint (fetchColumns) one
// byte shuffle per side widens the texels to (top, bottom) 16-bit pairs per
// channel, and the weight pairs are
// (w00, w01) for the left texels and (w10, w11) for the right ones, so one
// multiply-add per side sums a channel's terms. The sum never exceeds
// 255 x 256, so the 16-bit lane of the rule never wraps, and at fraction
// (0, 0) the weight 256 gives the first texel exactly.
__attribute__((target("avx2"))) inline __m256i lanes8Pair(__m256i rows, __m256i leftWeights, __m256i rightWeights) {
  // (p00, p01) and (p10, p11) per channel; -1 clears the high byte.
  const __m256i leftBytes =
      _mm256_setr_epi8(0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1, 0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6,
                       -1, 3, -1, 7, -1);
  const __m256i rightBytes =
      _mm256_setr_epi8(8, -1, 12, -1, 9, -1, 13, -1, 10, -1, 14, -1, 11, -1, 15, -1, 8, -1, 12, -1, 9, -1, 13, -1,
                       10, -1, 14, -1, 11, -1, 15, -1);
  const __m256i left = _mm256_madd_epi16(_mm256_shuffle_epi8(rows, leftBytes), leftWeights);
  const __m256i right = _mm256_madd_epi16(_mm256_shuffle_epi8(rows, rightBytes), rightWeights);
  return _mm256_srli_epi32(_mm256_add_epi32(left, right), 8);
}

template <LaneFilter filter>
__attribute__((target("avx2"))) void lanes8Group(uint32_t* out, const WallLanes& lanes, int x, __m256i y) {
  alignas(32) uint64_t address[8];
  const __m256i fv = footprintAddresses(lanes, x, y, address);
  const __m256i fu = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes.fu + x));
  const __m256i full = _mm256_set1_epi32(256);
  const __m256i notFu = _mm256_sub_epi32(full, fu), notFv = _mm256_sub_epi32(full, fv);
  // The four weights of the rule, products truncated: ((256 - fu)(256 - fv)) >> 8 ...
  const __m256i w00 = _mm256_srli_epi32(_mm256_mullo_epi32(notFu, notFv), 8);
  const __m256i w10 = _mm256_srli_epi32(_mm256_mullo_epi32(fu, notFv), 8);
  const __m256i w01 = _mm256_srli_epi32(_mm256_mullo_epi32(notFu, fv), 8);
  const __m256i w11 = _mm256_srli_epi32(_mm256_mullo_epi32(fu, fv), 8);
  const __m256i left = _mm256_or_si256(w00, _mm256_slli_epi32(w01, 16));
  const __m256i right = _mm256_or_si256(w10, _mm256_slli_epi32(w11, 16));
  const __m256i c04 = lanes8Pair(fetchColumns(address, 0), _mm256_shuffle_epi32(left, 0x00),
                                 _mm256_shuffle_epi32(right, 0x00));
  const __m256i c15 = lanes8Pair(fetchColumns(address, 1), _mm256_shuffle_epi32(left, 0x55),
                                 _mm256_shuffle_epi32(right, 0x55));
  const __m256i c26 = lanes8Pair(fetchColumns(address, 2), _mm256_shuffle_epi32(left, 0xAA),
                                 _mm256_shuffle_epi32(right, 0xAA));
  const __m256i c37 = lanes8Pair(fetchColumns(address, 3), _mm256_shuffle_epi32(left, 0xFF),
                                 _mm256_shuffle_epi32(right, 0xFF));
  __m256i result = _mm256_packus_epi16(_mm256_packus_epi32(c04, c15), _mm256_packus_epi32(c26, c37));
  if constexpr (filter == LaneFilter::kLanes8Masked)
    result = _mm256_and_si256(result, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes.keepMask + x)));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), result);
}

// The 16-bit-weight terms of the columns c and c + 4: each the high half of
// its own product, as texel_filter_sse2.h does it. The footprint's top row
// (p00, p10) and bottom row (p01, p11) are widened to 16-bit lanes by one
// byte shuffle each; the weights hold (W00 x 4, W10 x 4) for the top row and
// (W01 x 4, W11 x 4) for the bottom one. The left and right halves are
// summed once two pairs are joined.
__attribute__((target("avx2"))) inline __m256i lanes16Terms(__m256i footprint, __m256i wTop, __m256i wBottom) {
  // -1 clears the high byte.
  const __m256i topBytes = _mm256_setr_epi8(0, -1, 1, -1, 2, -1, 3, -1, 8, -1, 9, -1, 10, -1, 11, -1, 0, -1, 1, -1,
                                            2, -1, 3, -1, 8, -1, 9, -1, 10, -1, 11, -1);
  const __m256i bottomBytes = _mm256_setr_epi8(4, -1, 5, -1, 6, -1, 7, -1, 12, -1, 13, -1, 14, -1, 15, -1, 4, -1, 5,
                                               -1, 6, -1, 7, -1, 12, -1, 13, -1, 14, -1, 15, -1);
  return _mm256_add_epi16(_mm256_mulhi_epu16(_mm256_shuffle_epi8(footprint, topBytes), wTop),
                          _mm256_mulhi_epu16(_mm256_shuffle_epi8(footprint, bottomBytes), wBottom));
}

// Two pairs' terms joined: the columns (a, b | a + 4, b + 4) as words.
__attribute__((target("avx2"))) inline __m256i joinHalves(__m256i a, __m256i b) {
  return _mm256_add_epi16(_mm256_unpacklo_epi64(a, b), _mm256_unpackhi_epi64(a, b));
}

// A value below 2^16 in both 16-bit halves of each 32-bit lane.
__attribute__((target("avx2"))) inline __m256i pairs16(__m256i value) {
  return _mm256_or_si256(value, _mm256_slli_epi32(value, 16));
}

__attribute__((target("avx2"))) void lanes16Group(uint32_t* out, const WallLanes& lanes, int x, __m256i y) {
  alignas(32) uint64_t address[8];
  const __m256i fv = footprintAddresses(lanes, x, y, address);
  const __m256i fu = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes.fu + x));
  const __m256i fuPairs = pairs16(fu), fvPairs = pairs16(fv);
  const __m256i full = _mm256_set1_epi16(256);
  const __m256i notFu = _mm256_sub_epi16(full, fuPairs), notFv = _mm256_sub_epi16(full, fvPairs);
  // The full products in 16-bit lanes; W00 wraps to 0 at (0, 0), which
  // takes the first texel below.
  const __m256i w00 = _mm256_mullo_epi16(notFu, notFv), w10 = _mm256_mullo_epi16(fuPairs, notFv);
  const __m256i w01 = _mm256_mullo_epi16(notFu, fvPairs), w11 = _mm256_mullo_epi16(fuPairs, fvPairs);
  // Per column (W, W, W', W') as 32-bit lanes: columns 0, 1 | 4, 5 and 2, 3 | 6, 7.
  const __m256i top01 = _mm256_unpacklo_epi32(w00, w10), top23 = _mm256_unpackhi_epi32(w00, w10);
  const __m256i bottom01 = _mm256_unpacklo_epi32(w01, w11), bottom23 = _mm256_unpackhi_epi32(w01, w11);
  const __m256i rows04 = fetchColumns(address, 0), rows15 = fetchColumns(address, 1);
  const __m256i rows26 = fetchColumns(address, 2), rows37 = fetchColumns(address, 3);
  const __m256i c04 = lanes16Terms(rows04, _mm256_shuffle_epi32(top01, 0x50), _mm256_shuffle_epi32(bottom01, 0x50));
  const __m256i c15 = lanes16Terms(rows15, _mm256_shuffle_epi32(top01, 0xFA), _mm256_shuffle_epi32(bottom01, 0xFA));
  const __m256i c26 = lanes16Terms(rows26, _mm256_shuffle_epi32(top23, 0x50), _mm256_shuffle_epi32(bottom23, 0x50));
  const __m256i c37 = lanes16Terms(rows37, _mm256_shuffle_epi32(top23, 0xFA), _mm256_shuffle_epi32(bottom23, 0xFA));
  __m256i result = _mm256_packus_epi16(joinHalves(c04, c15), joinHalves(c26, c37));
  // At fraction (0, 0) the first texel as it is (its weight would be 65536,
  // one past a 16-bit lane): the first words of the footprints.
  const __m256i first = _mm256_unpacklo_epi64(_mm256_unpacklo_epi32(rows04, rows15),
                                              _mm256_unpacklo_epi32(rows26, rows37));
  const __m256i atOrigin = _mm256_cmpeq_epi32(_mm256_or_si256(fu, fv), _mm256_setzero_si256());
  result = _mm256_blendv_epi8(result, first, atOrigin);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), result);
}

template <LaneFilter filter>
__attribute__((target("avx2"))) int groups(uint32_t* out, int y, const WallLanes& lanes, int begin, int end) {
  const __m256i row = _mm256_set1_epi32(y);
  int x = begin;
  for (; x + 8 <= end; x += 8) {
    if constexpr (filter == LaneFilter::kNearest) {
      nearestGroup(out, lanes, x, row);
    } else if constexpr (filter == LaneFilter::kLanes16) {
      lanes16Group(out, lanes, x, row);
    } else {
      lanes8Group<filter>(out, lanes, x, row);
    }
  }
  return x;
}

}  // namespace

int drawWallRunAvx2(LaneFilter filter, uint32_t* out, int y, const WallLanes& lanes, int begin, int end) {
  switch (filter) {
    case LaneFilter::kNearest:
      return groups<LaneFilter::kNearest>(out, y, lanes, begin, end);
    case LaneFilter::kLanes8:
      return groups<LaneFilter::kLanes8>(out, y, lanes, begin, end);
    case LaneFilter::kLanes8Masked:
      return groups<LaneFilter::kLanes8Masked>(out, y, lanes, begin, end);
    case LaneFilter::kLanes16:
      return groups<LaneFilter::kLanes16>(out, y, lanes, begin, end);
    case LaneFilter::kNone:
      break;
  }
  return begin;
}

}  // namespace render
