// The AVX2 wall runs. Per group of eight columns: v = (y - originRow) * vStep
// in 32-bit lanes, the texel row its top k bits and the vertical fraction the
// 8 bits below them (variable shifts per lane), the last row clamped as the
// plain footprint does, and the texels fetched through 64-bit addresses
// (every column may read another level of another texture): a gather for
// the nearest texel, four 8-byte loads per footprint row for the filters. The
// filters then run on two pixels per register, the same lane arithmetic as
// texel_filter_sse2.h with each 128-bit half holding one pixel.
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

// Four 64-bit loads from the addresses of four lanes. On the processors
// measured, four plain loads were quicker than a 64-bit gather.
__attribute__((target("avx2"))) inline __m256i load4x64(__m256i where) {
  alignas(32) uint64_t a[4];
  _mm256_store_si256(reinterpret_cast<__m256i*>(a), where);
  const __m128i low = _mm_castpd_si128(
      _mm_loadh_pd(_mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a[0]))),
                   reinterpret_cast<const double*>(a[1])));
  const __m128i high = _mm_castpd_si128(
      _mm_loadh_pd(_mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a[2]))),
                   reinterpret_cast<const double*>(a[3])));
  return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

__attribute__((target("avx2"))) inline __m256i loadTexels(const WallLanes& lanes, int x) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes.texels + x));
}

__attribute__((target("avx2"))) void nearestGroup(uint32_t* out, const WallLanes& lanes, int x, __m256i y) {
  const Rows r = texelRows(lanes, x, y, false);
  const __m256i offset = _mm256_sllv_epi32(r.row, _mm256_add_epi32(r.k, _mm256_set1_epi32(2)));
  const __m128i low = _mm256_i64gather_epi32(static_cast<const int*>(nullptr),
                                             addresses(loadTexels(lanes, x), _mm256_castsi256_si128(offset)), 1);
  const __m128i high = _mm256_i64gather_epi32(
      static_cast<const int*>(nullptr), addresses(loadTexels(lanes, x + 4), _mm256_extracti128_si256(offset, 1)), 1);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_set_m128i(high, low));
}

// 16-bit copies of a value below 2^16 in both halves of each 32-bit lane.
__attribute__((target("avx2"))) inline __m256i pairs16(__m256i value) {
  return _mm256_or_si256(value, _mm256_slli_epi32(value, 16));
}

// The footprints of eight columns: top and bottom texel pairs, fetched in
// the column order 0 2 1 3 (and 4 6 5 7), so that each 128-bit half of a
// fetch holds two columns and widening its low and high bytes gives the
// pairs (0, 1) and (2, 3).
struct Footprints {
  __m256i top0, top1, bottom0, bottom1;
  __m256i fv;
};

__attribute__((target("avx2"))) inline Footprints footprints(const WallLanes& lanes, int x, __m256i y) {
  const Rows r = texelRows(lanes, x, y, true);
  const __m256i top = _mm256_sllv_epi32(r.row, _mm256_add_epi32(r.k, _mm256_set1_epi32(2)));
  const __m256i bottom =
      _mm256_add_epi32(top, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes.rowBytes + x)));
  const __m256i order = _mm256_setr_epi32(0, 2, 1, 3, 4, 6, 5, 7);
  const __m256i topOffsets = _mm256_permutevar8x32_epi32(top, order);
  const __m256i bottomOffsets = _mm256_permutevar8x32_epi32(bottom, order);
  const __m256i texelsLow = _mm256_permute4x64_epi64(loadTexels(lanes, x), 0xD8);
  const __m256i texelsHigh = _mm256_permute4x64_epi64(loadTexels(lanes, x + 4), 0xD8);
  return {load4x64(addresses(texelsLow, _mm256_castsi256_si128(topOffsets))),
          load4x64(addresses(texelsHigh, _mm256_extracti128_si256(topOffsets, 1))),
          load4x64(addresses(texelsLow, _mm256_castsi256_si128(bottomOffsets))),
          load4x64(addresses(texelsHigh, _mm256_extracti128_si256(bottomOffsets, 1))), r.fv};
}

// 32-bit lanes in column order 0 2 4 6 | 1 3 5 7 back to 0 .. 7.
__attribute__((target("avx2"))) inline __m256i columnOrder(__m256i packed) {
  return _mm256_permutevar8x32_epi32(packed, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}

// The 8-bit-weight filter of two columns (x + first, x + first + 1), one per
// 128-bit half, as four 32-bit channel sums each. interleaved holds the top
// and bottom footprint rows byte by byte (top-left, bottom-left, ...); the
// weight pairs are (w00, w01) for the left texels and (w10, w11) for the
// right ones, so one multiply-add per side sums a channel's terms. The sum
// never exceeds 255 x 256, so the 16-bit lane of the rule never wraps, and
// at fraction (0, 0) the weight 256 gives the first texel exactly.
__attribute__((target("avx2"))) inline __m256i lanes8Pair(__m256i interleaved, int first, __m256i leftWeights,
                                                          __m256i rightWeights) {
  const __m256i pick = _mm256_setr_epi32(first, first, first, first, first + 1, first + 1, first + 1, first + 1);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i left = _mm256_madd_epi16(_mm256_unpacklo_epi8(interleaved, zero),
                                         _mm256_permutevar8x32_epi32(leftWeights, pick));
  const __m256i right = _mm256_madd_epi16(_mm256_unpackhi_epi8(interleaved, zero),
                                          _mm256_permutevar8x32_epi32(rightWeights, pick));
  return _mm256_srli_epi32(_mm256_add_epi32(left, right), 8);
}

template <LaneFilter filter>
__attribute__((target("avx2"))) void lanes8Group(uint32_t* out, const WallLanes& lanes, int x, __m256i y) {
  const Footprints f = footprints(lanes, x, y);
  const __m256i fu = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes.fu + x));
  const __m256i full = _mm256_set1_epi32(256);
  const __m256i notFu = _mm256_sub_epi32(full, fu), notFv = _mm256_sub_epi32(full, f.fv);
  // The four weights of the rule, products truncated: ((256 - fu)(256 - fv)) >> 8 ...
  const __m256i w00 = _mm256_srli_epi32(_mm256_mullo_epi32(notFu, notFv), 8);
  const __m256i w10 = _mm256_srli_epi32(_mm256_mullo_epi32(fu, notFv), 8);
  const __m256i w01 = _mm256_srli_epi32(_mm256_mullo_epi32(notFu, f.fv), 8);
  const __m256i w11 = _mm256_srli_epi32(_mm256_mullo_epi32(fu, f.fv), 8);
  const __m256i leftWeights = _mm256_or_si256(w00, _mm256_slli_epi32(w01, 16));
  const __m256i rightWeights = _mm256_or_si256(w10, _mm256_slli_epi32(w11, 16));
  const __m256i c01 = lanes8Pair(_mm256_unpacklo_epi8(f.top0, f.bottom0), 0, leftWeights, rightWeights);
  const __m256i c23 = lanes8Pair(_mm256_unpackhi_epi8(f.top0, f.bottom0), 2, leftWeights, rightWeights);
  const __m256i c45 = lanes8Pair(_mm256_unpacklo_epi8(f.top1, f.bottom1), 4, leftWeights, rightWeights);
  const __m256i c67 = lanes8Pair(_mm256_unpackhi_epi8(f.top1, f.bottom1), 6, leftWeights, rightWeights);
  __m256i result =
      columnOrder(_mm256_packus_epi16(_mm256_packus_epi32(c01, c23), _mm256_packus_epi32(c45, c67)));
  if constexpr (filter == LaneFilter::kLanes8Masked)
    result = _mm256_and_si256(result, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes.keepMask + x)));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), result);
}

// The 16-bit-weight filter of two columns: each term the high half of its
// own product, as texel_filter_sse2.h does it; the pixel's four words end up
// in the low 64 bits of its half.
__attribute__((target("avx2"))) inline __m256i lanes16Pair(const WallLanes& lanes, int x, int first, __m256i top,
                                                           __m256i bottom, __m256i topPairs, __m256i bottomPairs) {
  const __m256i pick = _mm256_setr_epi32(first, first, first, first, first + 1, first + 1, first + 1, first + 1);
  const __m256i columns = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes.columnWeights + x + first));
  const __m256i wTop = _mm256_mullo_epi16(columns, _mm256_permutevar8x32_epi32(topPairs, pick));
  const __m256i wBottom = _mm256_mullo_epi16(columns, _mm256_permutevar8x32_epi32(bottomPairs, pick));
  const __m256i sum = _mm256_add_epi16(_mm256_mulhi_epu16(top, wTop), _mm256_mulhi_epu16(bottom, wBottom));
  return _mm256_add_epi16(sum, _mm256_srli_si256(sum, 8));
}

__attribute__((target("avx2"))) void lanes16Group(uint32_t* out, const WallLanes& lanes, int x, __m256i y) {
  const Footprints f = footprints(lanes, x, y);
  const __m256i topPairs = pairs16(_mm256_sub_epi32(_mm256_set1_epi32(256), f.fv));
  const __m256i bottomPairs = pairs16(f.fv);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i p01 = lanes16Pair(lanes, x, 0, _mm256_unpacklo_epi8(f.top0, zero),
                                  _mm256_unpacklo_epi8(f.bottom0, zero), topPairs, bottomPairs);
  const __m256i p23 = lanes16Pair(lanes, x, 2, _mm256_unpackhi_epi8(f.top0, zero),
                                  _mm256_unpackhi_epi8(f.bottom0, zero), topPairs, bottomPairs);
  const __m256i p45 = lanes16Pair(lanes, x, 4, _mm256_unpacklo_epi8(f.top1, zero),
                                  _mm256_unpacklo_epi8(f.bottom1, zero), topPairs, bottomPairs);
  const __m256i p67 = lanes16Pair(lanes, x, 6, _mm256_unpackhi_epi8(f.top1, zero),
                                  _mm256_unpackhi_epi8(f.bottom1, zero), topPairs, bottomPairs);
  // Halves in column order 0 2 4 6 | 1 3 5 7 as 32-bit lanes.
  __m256i packed = _mm256_packus_epi16(_mm256_unpacklo_epi64(p01, p23), _mm256_unpacklo_epi64(p45, p67));
  // At fraction (0, 0) the first texel as it is (its weight would be 65536,
  // one past a 16-bit lane); the first texels are the fetches' low words.
  const __m256i first = _mm256_castps_si256(
      _mm256_shuffle_ps(_mm256_castsi256_ps(f.top0), _mm256_castsi256_ps(f.top1), _MM_SHUFFLE(2, 0, 2, 0)));
  const __m256i fu = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes.fu + x));
  const __m256i atOrigin = _mm256_permutevar8x32_epi32(_mm256_cmpeq_epi32(_mm256_or_si256(fu, f.fv), zero),
                                                       _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7));
  packed = _mm256_blendv_epi8(packed, first, atOrigin);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), columnOrder(packed));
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
