// Picture files in the page: the encoder writes a plain PNG whose image
// data is stored, not compressed (no zlib in the page); the page's script
// has the browser's own encoder compress it (canvas.toBlob) when it offers
// the file as a download.
#include <ctime>

#include "lib/platform/i_picture_files.h"

namespace platform {
namespace {

constexpr int32_t kMaxPngSide = 16384;
// A stored deflate block holds at most this many bytes.
constexpr size_t kStoredBlock = 65535;

uint32_t crcTable[256];

void makeCrcTable() {
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    crcTable[n] = c;
  }
}

uint32_t crcOf(const uint8_t* bytes, size_t count) {
  if (crcTable[1] == 0) makeCrcTable();
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < count; ++i) c = crcTable[(c ^ bytes[i]) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void putBig(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// A chunk: length, type, data, and the CRC of type and data.
void putChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
  putBig(out, static_cast<uint32_t>(data.size()));
  const size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  putBig(out, crcOf(out.data() + typeAt, data.size() + 4));
}

}  // namespace

bool encodePngRgb(int32_t width, int32_t height, const uint8_t* rgb, size_t rgbBytes, std::vector<uint8_t>& out) {
  out.clear();
  if (width <= 0 || height <= 0 || width > kMaxPngSide || height > kMaxPngSide || rgb == nullptr ||
      rgbBytes != static_cast<size_t>(width) * static_cast<size_t>(height) * 3) {
    return false;
  }
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  out.assign(kSignature, kSignature + 8);
  std::vector<uint8_t> header;
  putBig(header, static_cast<uint32_t>(width));
  putBig(header, static_cast<uint32_t>(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, deflate, no filter choice, no interlace
  putChunk(out, "IHDR", header);

  // Each row is filter byte 0 and the row; the zlib stream holds them in
  // stored blocks, with the Adler-32 of the raw bytes at its end.
  const size_t rowBytes = static_cast<size_t>(width) * 3;
  const size_t raw = (rowBytes + 1) * static_cast<size_t>(height);
  std::vector<uint8_t> data;
  data.reserve(raw + raw / kStoredBlock * 5 + 16);
  data.push_back(0x78);
  data.push_back(0x01);
  uint32_t a = 1;
  uint32_t b = 0;
  size_t left = raw;
  size_t inBlock = 0;
  auto put = [&](uint8_t byte) {
    if (inBlock == 0) {
      const size_t size = left < kStoredBlock ? left : kStoredBlock;
      data.push_back(left <= kStoredBlock ? 1 : 0);  // the last block has its final bit set
      data.push_back(static_cast<uint8_t>(size));
      data.push_back(static_cast<uint8_t>(size >> 8));
      data.push_back(static_cast<uint8_t>(~size));
      data.push_back(static_cast<uint8_t>(~size >> 8));
      inBlock = size;
    }
    data.push_back(byte);
    --inBlock;
    --left;
    a = (a + byte) % 65521u;
    b = (b + a) % 65521u;
  };
  for (int32_t y = 0; y < height; ++y) {
    put(0);
    const uint8_t* row = rgb + static_cast<size_t>(y) * rowBytes;
    for (size_t i = 0; i < rowBytes; ++i) put(row[i]);
  }
  putBig(data, (b << 16) | a);
  putChunk(out, "IDAT", data);
  putChunk(out, "IEND", {});
  return true;
}

// The page has no pictures folder of its own: pictures are written into
// this folder of the program's memory file system, from where the page's
// script hands them to the browser as downloads.
std::string picturesFolder() { return "/downloads"; }

std::string localTimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &local);
  return text;
}

}  // namespace platform
