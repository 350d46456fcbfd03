// A small BMP encoder for the project's own images (the texture generator)
// and for test fixtures: 8 bits (uncompressed or RLE8), 16 bits (5-5-5),
// 24 and 32 bits, bottom-up rows, with a choice of information header size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bmpw {

// Colours are 0x00RRGGBB.
using Palette = std::vector<uint32_t>;

// Little-endian stores into a byte vector (which grows when needed).
void put16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value);
void put32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value);

// The file header, an information header of infoHeaderSize bytes (40, 108
// or 124) and the palette; the pixel data offset points right after them.
std::vector<uint8_t> headers(int32_t width, int32_t height, uint16_t bitsPerPixel, uint32_t compression,
                             const Palette& palette = {}, uint32_t infoHeaderSize = 40);
// Sets the file size and image data size fields once the pixel data follow.
void finish(std::vector<uint8_t>& file);

// rgb: width x height x 3 bytes, red first, rows from the top.
std::vector<uint8_t> encode24(int32_t width, int32_t height, const std::vector<uint8_t>& rgb);
std::vector<uint8_t> encode32(int32_t width, int32_t height, const std::vector<uint8_t>& rgb);
// 5 bits per channel; each 8-bit channel is rounded to the nearest 5-bit value.
std::vector<uint8_t> encode16(int32_t width, int32_t height, const std::vector<uint8_t>& rgb);
// indices: width x height palette indices, rows from the top.
std::vector<uint8_t> encode8(int32_t width, int32_t height, const std::vector<uint8_t>& indices,
                             const Palette& palette, uint32_t infoHeaderSize = 40);
std::vector<uint8_t> encodeRle8(int32_t width, int32_t height, const std::vector<uint8_t>& indices,
                                const Palette& palette);
// The RLE8 stream alone (rows bottom first, end of line after each row, end
// of bitmap at the end).
std::vector<uint8_t> rle8Stream(int32_t width, int32_t height, const std::vector<uint8_t>& indices);

// Replaces the file path with bytes, whole or not at all (platform::replaceFile);
// false on failure, with the system's reason in platform::lastFileErrorText().
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace bmpw
