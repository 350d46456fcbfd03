// vantorel-fuzz-seeds DIR: writes the small BMP files of the fuzz corpus,
// one per road through the reader (each depth, larger headers, RLE8
// commands) and a few refusals, so that the fuzzer starts from every branch.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/bmp_writer/bmp_writer.h"

namespace {

std::vector<uint8_t> gradient(int width, int height) {
  std::vector<uint8_t> rgb;
  for (int i = 0; i < width * height; ++i) {
    rgb.push_back(static_cast<uint8_t>(i * 40));
    rgb.push_back(static_cast<uint8_t>(255 - i * 17));
    rgb.push_back(static_cast<uint8_t>(i * i));
  }
  return rgb;
}

std::vector<uint8_t> rle8(int width, int height, const std::vector<uint8_t>& stream) {
  std::vector<uint8_t> file = bmpw::headers(width, height, 8, 1, {0x102030, 0xFF0000, 0x00FF00, 0x0000FF});
  file.insert(file.end(), stream.begin(), stream.end());
  bmpw::finish(file);
  return file;
}

// A large image from a file of 58 bytes: the headers and one palette entry,
// no stream. Every pixel keeps the colour of entry 0; loading it must cost
// no pass over the colour buffer, and the surface no more than a fill.
std::vector<uint8_t> hugeBackground() {
  std::vector<uint8_t> file = bmpw::headers(14998, 4129, 8, 1, {0x404040});
  bmpw::finish(file);
  return file;
}

std::vector<uint8_t> patched(std::vector<uint8_t> file, size_t offset, uint32_t value) {
  bmpw::put32(file, offset, value);
  return file;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  bmpw::Palette sixteen;
  for (uint32_t i = 0; i < 16; ++i) sixteen.push_back(i * 0x0F0F0F);
  std::vector<uint8_t> indices;
  for (int i = 0; i < 12; ++i) indices.push_back(static_cast<uint8_t>(i));

  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } seeds[] = {
      {"rgb24_3x2.bmp", bmpw::encode24(3, 2, gradient(3, 2))},
      {"rgb24_1x2.bmp", bmpw::encode24(1, 2, gradient(1, 2))},
      {"rgb32_1x2.bmp", bmpw::encode32(1, 2, gradient(1, 2))},
      {"rgb16_3x2.bmp", bmpw::encode16(3, 2, gradient(3, 2))},
      {"pal8_4x3.bmp", bmpw::encode8(4, 3, indices, sixteen)},
      {"pal8_v4_4x3.bmp", bmpw::encode8(4, 3, indices, sixteen, 108)},
      {"pal8_v5_4x3.bmp", bmpw::encode8(4, 3, indices, sixteen, 124)},
      {"rle8_writer_5x3.bmp", bmpw::encodeRle8(5, 3, {1, 1, 1, 2, 3, 0, 2, 3, 1, 1, 3, 3, 3, 3, 3}, sixteen)},
      {"rle8_commands_4x3.bmp", rle8(4, 3, {2, 1, 0, 0, 0, 3, 1, 2, 3, 0, 0, 2, 1, 1, 2, 3, 0, 1})},
      {"rle8_eob_only_4x3.bmp", rle8(4, 3, {0, 1})},
      {"rle8_cut_absolute_4x3.bmp", rle8(4, 3, {0, 5, 1, 2, 3, 1, 2, 0, 0, 0, 2, 3, 0, 1})},
      {"rle8_delta_out_4x3.bmp", rle8(4, 3, {1, 1, 0, 2, 0, 9, 1, 2})},
      {"rle8_truncated_4x3.bmp", rle8(4, 3, {1, 1, 0, 3, 1})},
      {"rle8_delta_past_row_end_4x2.bmp", rle8(4, 2, {0, 2, 5, 0, 0, 0, 4, 1, 0, 1})},
      {"rle8_huge_background_58_bytes.bmp", hugeBackground()},
      {"topdown_24.bmp", patched(bmpw::encode24(2, 2, gradient(2, 2)), 22, static_cast<uint32_t>(-2))},
      {"zero_width_24.bmp", patched(bmpw::encode24(1, 10, gradient(1, 10)), 18, 0)},
      {"rows_beyond_file_24.bmp", patched(bmpw::encode24(2, 2, gradient(2, 2)), 22, 3000)},
      {"header12_8.bmp", patched(bmpw::encode8(4, 3, indices, sixteen), 14, 12)},
      {"bitfields_32.bmp", patched(bmpw::encode32(2, 2, gradient(2, 2)), 30, 3)},
  };
  const std::string directory = argv[1];
  for (const auto& seed : seeds) {
    if (!bmpw::writeFile(directory + "/" + seed.name, seed.bytes)) {
      std::fprintf(stderr, "cannot write %s/%s\n", directory.c_str(), seed.name);
      return 1;
    }
  }
  return 0;
}
