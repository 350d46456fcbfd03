// KRVSurface::drawText: Windows-1251 text in one exact colour, at its
// position, clipped to the surface, on 32- and 16-bit surfaces.
#include "tests/lib/display/display_fixture.h"

#include <string>

namespace {

// "Справка: [h]" in Windows-1251.
constexpr const char* kHint = "\xD1\xEF\xF0\xE0\xE2\xEA\xE0: [h]";
// The byte order is the reverse of a 32-bit pixel's: the same colour is stored on the surface as
// 0x00996633, which is why each test spells out its expected ink separately.
constexpr uint32_t kColorRef = 0x00336699;  // 0x00BBGGRR: red 0x99, green 0x66, blue 0x33

class TextTest : public DisplayTest {
 protected:
  // Pixel values of the whole surface (locks and unlocks).
  std::vector<uint32_t> snapshot(KRVSurface& surface) {
    std::vector<uint32_t> values;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and cannot
    // be used in a function that returns one.
    EXPECT_TRUE(surface.lock());
    for (int y = 0; y < surface.height; ++y) {
      for (int x = 0; x < surface.width; ++x) {
        values.push_back(surface.pixelFormat->bitsPerPixel == 16 ? pixel16(surface, x, y) : pixel32(surface, x, y));
      }
    }
    surface.unlock();
    return values;
  }

  // Bounding box and pixel counts of drawn text. With no ink found, left and top stay at 1 << 30
  // and right and bottom at -1.
  struct Ink {
    int count = 0;
    int wrong = 0;  // pixels that are neither the background nor the text colour
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  };

  // Sorts each visible pixel into background, ink or wrong by exact comparison. Wrong pixels are
  // counted but do not widen the box; row padding is not looked at, since snapshot stops at the
  // width.
  Ink inkOf(KRVSurface& surface, uint32_t background, uint32_t ink) {
    Ink result;
    const std::vector<uint32_t> values = snapshot(surface);
    for (int y = 0; y < surface.height; ++y) {
      for (int x = 0; x < surface.width; ++x) {
        const uint32_t value = values[static_cast<size_t>(y) * surface.width + x];
        if (value == background) continue;
        if (value != ink) {
          ++result.wrong;
          continue;
        }
        ++result.count;
        result.left = std::min(result.left, x);
        result.right = std::max(result.right, x);
        result.top = std::min(result.top, y);
        result.bottom = std::max(result.bottom, y);
      }
    }
    return result;
  }
};

struct DepthCase {
  const char* name;
  int bitsPerPixel;
  platform::headless::SixteenBitFormat sixteenBit;
  uint32_t background;
  // For example 5-6-5 gives 19 << 11 | 25 << 5 | 6 = 0x9B26, and 5-5-5 gives 19 << 10 | 12 << 5 |
  // 6 = 0x4D86.
  uint32_t ink;  // kColorRef packed into the format
};

TEST_F(TextTest, HintIsDrawnInOneExactColourInsideItsBox) {
  const DepthCase cases[] = {
      {"32-bit", 32, platform::headless::SixteenBitFormat::k565, 0x00123456, 0x00996633},
      {"5-6-5", 16, platform::headless::SixteenBitFormat::k565, 0x1234,
       (0x99u >> 3) << 11 | (0x66u >> 2) << 5 | (0x33u >> 3)},
      {"5-5-5", 16, platform::headless::SixteenBitFormat::k555, 0x1234,
       (0x99u >> 3) << 10 | (0x66u >> 3) << 5 | (0x33u >> 3)},
  };
  for (const DepthCase& c : cases) {
    platform::headless::setSixteenBitFormat(c.sixteenBit);
    setMode(64, 48, c.bitsPerPixel);
    KRVSurface surface;
    ASSERT_TRUE(surface.create(&screen, KRVST_AUTO, 200, 40, 0, nullptr, false));
    // The background is neither black nor the ink, so a smoothed glyph edge or a filled box behind
    // the text would show up as wrong pixels.
    ASSERT_TRUE(surface.clear(c.background));
    ASSERT_TRUE(surface.drawText(10, 5, kColorRef, nullptr, "%s", kHint)) << c.name;
    const Ink ink = inkOf(surface, c.background, c.ink);
    EXPECT_EQ(ink.wrong, 0) << c.name;
    EXPECT_GT(ink.count, 150) << c.name;  // a dozen glyphs of a 16-pixel font
    EXPECT_GE(ink.left, 10) << c.name;
    EXPECT_LE(ink.left, 12) << c.name;
    EXPECT_GE(ink.top, 5) << c.name;
    EXPECT_LT(ink.bottom, 5 + 16) << c.name;
    // The hint has 12 characters, so these two limits allow an average advance of roughly 5 to 10
    // pixels.
    EXPECT_GT(ink.right, 10 + 60) << c.name;
    EXPECT_LT(ink.right, 10 + 120) << c.name;
  }
}

TEST_F(TextTest, EveryCyrillicLetterHasPixels) {
  setMode(64, 48, 32);
  KRVSurface surface;
  ASSERT_TRUE(surface.create(&screen, KRVST_SYSTEMMEMORY, 24, 20, 0, nullptr, false));
  // These two are the capital and small Yo, which Windows-1251 keeps outside the contiguous block
  // 0xC0 to 0xFF; together that makes 66 letters.
  std::vector<int> letters = {0xA8, 0xB8};
  for (int byte = 0xC0; byte <= 0xFF; ++byte) letters.push_back(byte);
  for (const int byte : letters) {
    // Clearing per letter keeps the previous glyph's pixels out of this count.
    ASSERT_TRUE(surface.clear(0));
    const char text[2] = {static_cast<char>(byte), 0};
    ASSERT_TRUE(surface.drawText(2, 2, 0x00FFFFFF, nullptr, "%s", text));
    EXPECT_GT(inkOf(surface, 0, 0x00FFFFFF).count, 4) << std::hex << byte;
  }
}

TEST_F(TextTest, ChosenFontIsTheSystemBitmapFont) {
  const std::string path = platform::headless::textFontPath();
  ASSERT_FALSE(path.empty());
  // fonts-wine is installed here; anything else is the fallback.
  EXPECT_NE(path.find("system.ttf"), std::string::npos) << path;
}

TEST_F(TextTest, TextIsClippedToTheSurface) {
  setMode(64, 48, 32);
  // Width 3 at 32 bits: rows of 16 bytes, 4 of them padding that text must not touch.
  KRVSurface narrow;
  ASSERT_TRUE(narrow.create(&screen, KRVST_USERMEMORY, 3, 20, 0, nullptr, false));
  ASSERT_EQ(narrow.pitch, 16);
  ASSERT_TRUE(narrow.clear(0));
  ASSERT_TRUE(narrow.lock());
  // Column 3 is the padding: 3 pixels take 12 of the 16 bytes. The marker goes in after clear, so
  // only the drawing below can disturb it.
  for (int y = 0; y < 20; ++y) pixel32(narrow, 3, y) = 0xABCDEF01;
  narrow.unlock();
  // Partly off the top left, inside, on the last row, and far outside: 2000000000 times 4 bytes
  // per pixel no longer fits 32 bits. Text wholly outside must still return true.
  const struct {
    int x;
    int y;
  } positions[] = {{-4, -6}, {0, 0}, {1, 10}, {2, 19}, {-2000000000, 0}, {2000000000, 2000000000}, {0, -2000000000}};
  for (const auto& at : positions) {
    EXPECT_TRUE(narrow.drawText(at.x, at.y, 0x00FFFFFF, nullptr, "%s%s", kHint, "WWWW"));
  }
  ASSERT_TRUE(narrow.lock());
  for (int y = 0; y < 20; ++y) EXPECT_EQ(pixel32(narrow, 3, y), 0xABCDEF01u) << y;
  narrow.unlock();

  KRVSurface surface;
  ASSERT_TRUE(surface.create(&screen, KRVST_SYSTEMMEMORY, 100, 30, 0, nullptr, false));
  ASSERT_TRUE(surface.clear(0));
  // 255 is pure red in the colour argument, hence 0x00FF0000 in the pixels. Only rows 20 to 29
  // remain for a 16-pixel font.
  ASSERT_TRUE(surface.drawText(60, 20, 255, nullptr, "%s", kHint));  // runs off the right and bottom
  const Ink ink = inkOf(surface, 0, 0x00FF0000);
  EXPECT_EQ(ink.wrong, 0);
  EXPECT_GT(ink.count, 0);
  EXPECT_GE(ink.left, 60);
  EXPECT_GE(ink.top, 20);
}

TEST_F(TextTest, FrameCounterFormatsItsValue) {
  setMode(64, 48, 32);
  KRVSurface a;
  KRVSurface b;
  ASSERT_TRUE(a.create(&screen, KRVST_SYSTEMMEMORY, 100, 20, 0, nullptr, false));
  ASSERT_TRUE(b.create(&screen, KRVST_SYSTEMMEMORY, 100, 20, 0, nullptr, false));
  a.clear(0);
  b.clear(0);
  // 59.94 rounds to "59.9", which already fills the width of 4, so no leading space is added.
  ASSERT_TRUE(a.drawText(0, 0, 0x808080, nullptr, "%4.1f FPS", 59.94));
  ASSERT_TRUE(b.drawText(0, 0, 0x808080, nullptr, "%s", "59.9 FPS"));
  EXPECT_EQ(snapshot(a), snapshot(b));
  // Drawn over the old text without clearing; the check needs only some pixel to change.
  ASSERT_TRUE(b.drawText(0, 0, 0x808080, nullptr, "%s", "60.0 FPS"));
  EXPECT_NE(snapshot(a), snapshot(b));
}

TEST_F(TextTest, WithoutAFontNothingIsDrawn) {
  setMode(64, 48, 32);
  KRVSurface surface;
  ASSERT_TRUE(surface.create(&screen, KRVST_SYSTEMMEMORY, 100, 20, 0, nullptr, false));
  surface.clear(0);
  // This switch outlives the surface, so it is turned back below. The checks in between are
  // EXPECTs, which let the test carry on to that line even when one fails.
  platform::headless::setTextFontMissing(true);
  EXPECT_TRUE(surface.drawText(0, 0, 0x00FFFFFF, nullptr, "%s", kHint));  // the context was there
  // The device context must be given back on the path without a font too.
  EXPECT_FALSE(surface.dcHeld);
  EXPECT_EQ(inkOf(surface, 0, 0x00FFFFFF).count, 0);
  EXPECT_STREQ(platform::headless::textFontPath(), "");
  platform::headless::setTextFontMissing(false);
  // The same surface draws again once the font is back, so the earlier failure must not stick.
  EXPECT_TRUE(surface.drawText(0, 0, 0x00FFFFFF, nullptr, "%s", kHint));
  EXPECT_GT(inkOf(surface, 0, 0x00FFFFFF).count, 0);
}

}  // namespace
