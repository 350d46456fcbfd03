// Which vector forms the renderer draws with: AVX2 (eight columns per step
// for wall and floor runs), SSE2 (the packed filters one pixel at a time, four
// columns per step for the wall coverage), or plain integer code. The best
// the processor offers is found once, at start; tests and the benchmark may
// choose a lower one. Every path gives the same pixels.
#pragma once

// The AVX2 forms exist only in builds for x86 processors (a WebAssembly
// build has SSE2, as 128-bit SIMD, but nothing wider).
#if defined(__x86_64__) || defined(__i386__)
#define VANTOREL_HAS_AVX2 1
#else
#define VANTOREL_HAS_AVX2 0
#endif

namespace render {

enum class VectorPath { kPlain, kSse2, kAvx2 };

// The best path this processor offers.
VectorPath bestVectorPath();

// The path the passes take (read once per pass).
VectorPath vectorPath();

// Chooses a path; false, and nothing changed, when the processor lacks it.
bool setVectorPath(VectorPath path);

// "avx2", "sse2" or "plain".
const char* vectorPathName(VectorPath path);

}  // namespace render
