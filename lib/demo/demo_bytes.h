// Little-endian integers in and out of byte buffers, for the demo layout.
#pragma once

#include <cstdint>

namespace demo {

// Integers are assembled and split byte by byte, lowest byte first, so neither the machine's byte
// order nor the pointer's alignment matters; the caller provides room for the full width.
inline uint16_t readU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t readU32(const uint8_t* p) {
  // Each byte is widened before its shift, since a byte of 128 or more shifted by 24 would not fit
  // a signed int. Bytes 78 56 34 12 (hex) give 0x12345678.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
inline uint64_t readU64(const uint8_t* p) { return readU32(p) | (static_cast<uint64_t>(readU32(p + 4)) << 32); }
inline int32_t readI32(const uint8_t* p) { return static_cast<int32_t>(readU32(p)); }
inline int64_t readI64(const uint8_t* p) { return static_cast<int64_t>(readU64(p)); }

inline void writeU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void writeU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void writeU64(uint8_t* p, uint64_t v) {
  writeU32(p, static_cast<uint32_t>(v));
  writeU32(p + 4, static_cast<uint32_t>(v >> 32));
}

}  // namespace demo
