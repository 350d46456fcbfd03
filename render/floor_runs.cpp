// The AVX2 floor run: eight columns per step, their 16.16 coordinates in
// 32-bit lanes (wrapping like the plain loop), the texel indices formed with
// the same shifts and masks, then the texels loaded one by one (on the
// processors measured, quicker than a gather).
#include "render/floor_runs.h"

#include <immintrin.h>

namespace render {

__attribute__((target("avx2"))) void drawFloorRunAvx2(uint32_t* out, const FloorSpan& span, int begin, int end) {
  int x = begin;
  if (end - begin >= 8) {
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const uint32_t rowStart = span.rowStart + static_cast<uint32_t>(begin) * span.rowStep;
    const uint32_t colStart = span.colStart + static_cast<uint32_t>(begin) * span.colStep;
    __m256i rows = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(rowStart)),
                                    _mm256_mullo_epi32(lanes, _mm256_set1_epi32(static_cast<int>(span.rowStep))));
    __m256i cols = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(colStart)),
                                    _mm256_mullo_epi32(lanes, _mm256_set1_epi32(static_cast<int>(span.colStep))));
    const __m256i rowStep8 = _mm256_set1_epi32(static_cast<int>(span.rowStep * 8u));
    const __m256i colStep8 = _mm256_set1_epi32(static_cast<int>(span.colStep * 8u));
    const __m256i rowMask = _mm256_set1_epi32(static_cast<int>(span.rowMask));
    const __m256i colMask = _mm256_set1_epi32(static_cast<int>(span.colMask));
    const __m128i shift = _mm_cvtsi32_si128(span.shift);
    for (; x + 8 <= end; x += 8) {
      const __m256i row = _mm256_and_si256(_mm256_srli_epi32(rows, 16), rowMask);
      const __m256i col = _mm256_and_si256(_mm256_srli_epi32(cols, 16), colMask);
      // Indices stay below 2^30: a level has at most 2^15 x 2^15 texels.
      const __m256i index = _mm256_add_epi32(_mm256_sll_epi32(row, shift), col);
      alignas(32) uint32_t at[8];
      _mm256_store_si256(reinterpret_cast<__m256i*>(at), index);
      for (int i = 0; i < 8; ++i) out[x + i] = span.texels[at[i]];
      rows = _mm256_add_epi32(rows, rowStep8);
      cols = _mm256_add_epi32(cols, colStep8);
    }
  }
  drawFloorRun(out, span, x, end);
}

}  // namespace render
