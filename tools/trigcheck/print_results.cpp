// vantorel-trigprint [--stride N] [--offset K] [--hash-only]: prints the
// bits of walk::sine, cosine, tangent, arctangent and of the hypotenuse of
// the input with a scrambled partner, for every Nth float bit pattern from
// K (4099 and 0 unless given), one line each in hex; then, from part 0, a
// hash of the hypotenuse over the column rays' pairs (the projection
// distance of every screen size up to 16384 with every column offset); then
// one line of FNV-1a hashes over all printed results. Built natively and for
// the web (compare_web.sh), the two outputs must be equal. It uses nothing
// but the functions and the standard output, so that it builds with any
// toolchain.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "lib/walk/trig.h"
#include "lib/walk/float_bits.h"

namespace {

// The bit views of the walk's own float code.
constexpr auto bitsOf = walk::bits::of;
constexpr auto floatOf = walk::bits::toFloat;

void mix(uint64_t& hash, uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    hash ^= (value >> (8 * i)) & 0xff;
    hash *= 0x100000001b3ull;
  }
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t stride = 4099;
  uint64_t offset = 0;
  bool hashOnly = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--hash-only") == 0) {
      hashOnly = true;
    } else if (std::strcmp(argv[i], "--stride") == 0 && i + 1 < argc) {
      stride = std::strtoull(argv[++i], nullptr, 10);
      if (stride == 0) stride = 1;
    } else if (std::strcmp(argv[i], "--offset") == 0 && i + 1 < argc) {
      offset = std::strtoull(argv[++i], nullptr, 10);
    } else {
      std::fprintf(stderr, "usage: vantorel-trigprint [--stride N] [--offset K] [--hash-only]\n");
      return 2;
    }
  }
  uint64_t hashes[5] = {0xcbf29ce484222325ull, 0xcbf29ce484222325ull, 0xcbf29ce484222325ull,
                        0xcbf29ce484222325ull, 0xcbf29ce484222325ull};
  uint64_t count = 0;
  for (uint64_t i = offset; i <= 0xffffffffull; i += stride) {
    const uint32_t u = static_cast<uint32_t>(i);
    const float x = floatOf(u);
    const float partner = floatOf(u * 2654435761u);  // a multiplicative scramble of the input's bits
    const uint32_t r[5] = {bitsOf(walk::sine(x)), bitsOf(walk::cosine(x)), bitsOf(walk::tangent(x)),
                           bitsOf(walk::arctangent(x)), bitsOf(walk::hypotenuse(x, partner))};
    for (int k = 0; k < 5; ++k) mix(hashes[k], r[k]);
    ++count;
    if (!hashOnly) std::printf("%08x %08x %08x %08x %08x %08x\n", u, r[0], r[1], r[2], r[3], r[4]);
  }
  if (offset == 0) {
    uint64_t rays = 0xcbf29ce484222325ull;
    for (int size = 1; size <= 16384; ++size) {
      for (const float distance : {static_cast<float>(size), static_cast<float>(size) * 4.0f / 3.0f}) {
        const int half = static_cast<int>(distance / 2.0f) + 1;
        for (int column = -half; column <= half; ++column) {
          mix(rays, bitsOf(walk::hypotenuse(distance, static_cast<float>(column))));
        }
      }
    }
    std::printf("column rays' hypotenuse hash %016llx\n", static_cast<unsigned long long>(rays));
  }
  std::printf("%llu inputs, hashes %016llx %016llx %016llx %016llx %016llx\n",
              static_cast<unsigned long long>(count), static_cast<unsigned long long>(hashes[0]),
              static_cast<unsigned long long>(hashes[1]), static_cast<unsigned long long>(hashes[2]),
              static_cast<unsigned long long>(hashes[3]), static_cast<unsigned long long>(hashes[4]));
  return 0;
}
