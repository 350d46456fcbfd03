// The vector path: the processor's features read once, on first use.
#include "render/vector_path.h"

namespace render {
namespace {

VectorPath detect() {
#if !VANTOREL_HAS_AVX2
  // WebAssembly: the SSE2 forms run as 128-bit SIMD, which the build asks for.
  return VectorPath::kSse2;
#else
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return VectorPath::kAvx2;
  if (__builtin_cpu_supports("sse2")) return VectorPath::kSse2;
  return VectorPath::kPlain;
#endif
}

VectorPath& chosen() {
  static VectorPath path = bestVectorPath();
  return path;
}

}  // namespace

VectorPath bestVectorPath() {
  static const VectorPath best = detect();
  return best;
}

VectorPath vectorPath() { return chosen(); }

bool setVectorPath(VectorPath path) {
  // Relies on the enumerators rising from plain to AVX2: where SSE2 is best, kAvx2 fails as 2 > 1.
  if (static_cast<int>(path) > static_cast<int>(bestVectorPath())) return false;
  chosen() = path;
  return true;
}

const char* vectorPathName(VectorPath path) {
  switch (path) {
    case VectorPath::kAvx2: return "avx2";
    case VectorPath::kSse2: return "sse2";
    case VectorPath::kPlain: break;
  }
  return "plain";
}

}  // namespace render
