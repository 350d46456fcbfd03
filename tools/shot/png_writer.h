// A small PNG encoder for the frame tool: 8-bit RGB, no interlace, the image
// data in stored (uncompressed) deflate blocks, so no compression library is
// needed. Meant for small pictures such as the program's icon.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace png {

// The CRC-32 of PNG chunks and the Adler-32 of zlib streams.
uint32_t crc32(const uint8_t* bytes, size_t count, uint32_t crc = 0);
uint32_t adler32(const uint8_t* bytes, size_t count);

// rgb: width x height x 3 bytes, red first, rows from the top. Empty when
// the size is not positive or rgb does not hold exactly that many bytes.
std::vector<uint8_t> encodeRgb(int32_t width, int32_t height, const std::vector<uint8_t>& rgb);

}  // namespace png
