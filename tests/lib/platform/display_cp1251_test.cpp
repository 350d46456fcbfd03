// Windows-1251 decoding: the whole upper half of the code page, and UTF-8
// re-encoding that never cuts a character.
#include "lib/platform/text/cp1251.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using platform::text::cp1251ToCodepoint;
using platform::text::cp1251ToUtf8;

TEST(Cp1251, CodePageTable) {
  for (int byte = 0; byte < 0x80; ++byte) EXPECT_EQ(cp1251ToCodepoint(static_cast<uint8_t>(byte)), uint32_t(byte));
  // The 64 letters from 0xC0 up are contiguous in both encodings: 0xC0 gives 0x410 and 0xFF gives
  // 0x44F.
  for (int byte = 0xC0; byte <= 0xFF; ++byte) {
    EXPECT_EQ(cp1251ToCodepoint(static_cast<uint8_t>(byte)), 0x410u + (byte - 0xC0)) << byte;
  }
  // Between 0x80 and 0xBF no formula holds, so entries are sampled. 0x98 is unassigned and becomes
  // the replacement character 0xFFFD.
  const struct {
    uint8_t byte;
    uint32_t code;
  } cases[] = {
      {0xA8, 0x0401}, {0xB8, 0x0451}, {0x80, 0x0402}, {0x88, 0x20AC}, {0x96, 0x2013}, {0x97, 0x2014},
      {0x98, 0xFFFD}, {0x99, 0x2122}, {0xA0, 0x00A0}, {0xA5, 0x0490}, {0xAB, 0x00AB}, {0xB2, 0x0406},
      {0xB9, 0x2116}, {0xBF, 0x0457}, {0x8F, 0x040F}, {0x9F, 0x045F},
  };
  for (const auto& c : cases) EXPECT_EQ(cp1251ToCodepoint(c.byte), c.code) << int(c.byte);
}

TEST(Cp1251, Utf8OfAPanelText) {
  const char* hint = "\xD1\xEF\xF0\xE0\xE2\xEA\xE0: [h]";  // "Справка: [h]"
  char out[64];
  const size_t size = cp1251ToUtf8(hint, std::strlen(hint), out, sizeof out);
  EXPECT_EQ(std::string(out, size), reinterpret_cast<const char*>(u8"Справка: [h]"));
  // The returned size leaves out the terminator, which is written just behind the text.
  EXPECT_EQ(out[size], 0);

  const char* symbols = "\xB9\x88\xA8";
  EXPECT_EQ(std::string(out, cp1251ToUtf8(symbols, 3, out, sizeof out)), reinterpret_cast<const char*>(u8"№€Ё"));
}

// Two letters take 4 of the 6 bytes. A third would fill the buffer and leave no room for the
// terminator, so it is dropped whole. With a single byte of room only the terminator is written.
TEST(Cp1251, Utf8StopsBeforeACharacterThatDoesNotFit) {
  char out[6];
  // "ЖЖЖ": two bytes each; room for two and the terminator.
  EXPECT_EQ(cp1251ToUtf8("\xC6\xC6\xC6", 3, out, sizeof out), 4u);
  EXPECT_EQ(out[4], 0);
  EXPECT_EQ(cp1251ToUtf8("abc", 3, out, 1), 0u);
  EXPECT_EQ(out[0], 0);
}

}  // namespace
