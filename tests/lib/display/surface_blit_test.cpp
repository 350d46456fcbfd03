// KRVSurface::blit: clipping against the destination, rectangles that must
// not write outside either surface, the source colour key, and copies on
// 16-bit surfaces.
#include "tests/lib/display/display_fixture.h"

namespace {

class BlitTest : public DisplayTest {
 protected:
  void SetUp() override {
    // The base set-up runs first, then a 32-bit mode is set, because surfaces created without a
    // format of their own take the screen's.
    DisplayTest::SetUp();
    setMode(64, 48, 32);
  }

  // A surface whose pixel (x, y) holds 0x10000 x (y + 1) + x + 1: any copied
  // pixel tells where it came from.
  void makeSource(KRVSurface& surface, int width, int height) {
    ASSERT_TRUE(surface.create(&screen, KRVST_SYSTEMMEMORY, width, height, 0, nullptr, false));
    ASSERT_TRUE(surface.lock());
    for (int y = 0; y < height; ++y) {
      // Pixel (2, 1), for instance, holds 0x20003. The + 1 terms keep 0 out of the image, so a
      // copied pixel cannot be mistaken for cleared memory.
      for (int x = 0; x < width; ++x) pixel32(surface, x, y) = 0x10000u * (y + 1) + x + 1;
    }
    surface.unlock();
  }

  // Its upper half would stand for a source row in the tens of thousands, so no pixel from
  // makeSource equals it.
  static constexpr uint32_t kUntouched = 0xDEADBEEF;

  void makeDestination(KRVSurface& surface, int width, int height) {
    ASSERT_TRUE(surface.create(&screen, KRVST_VIDEOMEMORY, width, height, 0, nullptr, false));
    ASSERT_TRUE(surface.clear(kUntouched));
  }

  static uint32_t sourceValue(int x, int y) { return 0x10000u * (y + 1) + x + 1; }
};

struct ClipCase {
  const char* name;
  int x;
  int y;
  // Destination columns/rows written and the source column/row of the first.
  int firstColumn, columns, sourceColumn;
  int firstRow, rows, sourceRow;
};

TEST_F(BlitTest, ClipsToTheDestination) {
  KRVSurface source;
  makeSource(source, 100, 6);
  // The corner case traced: 100 columns placed at -95 leave source columns 95..99, five of them,
  // and 6 rows placed at -5 leave source row 5.
  const ClipCase cases[] = {
      {"inside", 5, 1, 5, 100, 0, 1, 6, 0},
      {"left edge", -10, 0, 0, 90, 10, 0, 6, 0},   // source columns 10..99 to 0..89
      {"right edge", 600, 0, 600, 40, 0, 0, 6, 0},  // source columns 0..39
      {"top edge", 0, -4, 0, 100, 0, 0, 2, 4},
      {"bottom edge", 0, 7, 0, 100, 0, 7, 3, 0},
      {"corner", -95, -5, 0, 5, 95, 0, 1, 5},
  };
  for (const ClipCase& c : cases) {
    KRVSurface destination;
    makeDestination(destination, 640, 10);
    EXPECT_EQ(source.blit(&destination, c.x, c.y, nullptr, nullptr), 0) << c.name;
    ASSERT_TRUE(destination.lock());
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 640; ++x) {
        // The whole destination is compared, not just the copied part, so a write outside the
        // expected rectangle shows up as a lost kUntouched.
        const bool written = x >= c.firstColumn && x < c.firstColumn + c.columns && y >= c.firstRow &&
                             y < c.firstRow + c.rows;
        const uint32_t expected =
            written ? sourceValue(c.sourceColumn + x - c.firstColumn, c.sourceRow + y - c.firstRow) : kUntouched;
        ASSERT_EQ(pixel32(destination, x, y), expected) << c.name << " at " << x << "," << y;
      }
    }
  }
}

TEST_F(BlitTest, SourceAndClipRectangles) {
  KRVSurface source;
  makeSource(source, 20, 20);
  KRVSurface destination;
  makeDestination(destination, 30, 30);
  const KRVRect part{4, 5, 10, 8};   // 6 x 3
  const KRVRect clip{10, 10, 13, 30};
  // Placed at (8, 12): the clip cuts two columns on the left and three on the right.
  EXPECT_EQ(source.blit(&destination, 8, 12, &part, &clip), 0);
  ASSERT_TRUE(destination.lock());
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 30; ++x) {
      const bool written = x >= 10 && x < 13 && y >= 12 && y < 15;
      // Column 10 lies two to the right of the placement at 8, so it shows source column 4 + 2 =
      // 6; row 12 is source row 5.
      const uint32_t expected = written ? sourceValue(4 + 2 + (x - 10), 5 + (y - 12)) : kUntouched;
      ASSERT_EQ(pixel32(destination, x, y), expected) << x << "," << y;
    }
  }
}

TEST_F(BlitTest, RectanglesOutsideEitherSurfaceCopyNothing) {
  KRVSurface source;
  makeSource(source, 100, 6);
  const KRVRect beyondSource{90, 0, 200, 6};
  const KRVRect negative{-5, 0, 10, 6};
  const KRVRect inverted{50, 0, 10, 6};
  const KRVRect empty{10, 2, 10, 5};
  const KRVRect huge{0, 0, 0x7FFFFFFF, 0x7FFFFFFF};
  // With no clip given, the same position 600 is clipped to 40 columns in the test above. A clip
  // rectangle larger than the destination is not cut down to it, and the copy is refused.
  const KRVRect clipBeyondDestination{0, 0, 1000, 1000};
  // Source rectangles that reach outside the source are refused as a whole, not cut to fit. In the
  // extreme position, INT32_MAX plus the height does not fit in an int, so the bounds must not
  // wrap round into the valid range.
  const struct {
    const char* name;
    int x;
    int y;
    const KRVRect* source;
    const KRVRect* clip;
  } cases[] = {
      {"right of the destination", 700, 0, nullptr, nullptr},
      {"left of the destination", -100, 0, nullptr, nullptr},
      {"below the destination", 0, 10, nullptr, nullptr},
      {"above the destination", 0, -6, nullptr, nullptr},
      {"source rectangle beyond the source", 0, 0, &beyondSource, nullptr},
      {"negative source rectangle", 20, 0, &negative, nullptr},
      {"inverted source rectangle", 0, 0, &inverted, nullptr},
      {"empty source rectangle", 0, 0, &empty, nullptr},
      {"huge source rectangle", 0, 0, &huge, nullptr},
      {"clip beyond the destination", 600, 0, nullptr, &clipBeyondDestination},
      {"extreme position", INT32_MIN, INT32_MAX, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    KRVSurface destination;
    makeDestination(destination, 640, 10);
    EXPECT_NE(source.blit(&destination, c.x, c.y, c.source, c.clip), 0) << c.name;
    ASSERT_TRUE(destination.lock());
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 640; ++x) ASSERT_EQ(pixel32(destination, x, y), kUntouched) << c.name;
    }
  }
}

TEST_F(BlitTest, ColorKeyedCopySkipsKeyPixels) {
  constexpr uint32_t kKey = 0x00FF00FF;
  KRVSurface source;
  makeSource(source, 8, 2);
  ASSERT_TRUE(source.lock());
  for (int x = 0; x < 8; x += 3) pixel32(source, x, 0) = kKey;
  pixel32(source, 5, 1) = kKey;
  source.unlock();
  ASSERT_TRUE(source.setColorKey(kKey));

  // The key stays set in both rounds; useColorKey alone decides whether it is applied. Without it
  // the key pixels are copied like others.
  for (const bool keyed : {true, false}) {
    source.useColorKey(keyed);
    KRVSurface destination;
    makeDestination(destination, 8, 2);
    EXPECT_EQ(source.blit(&destination, 0, 0, nullptr, nullptr), 0);
    ASSERT_TRUE(destination.lock());
    ASSERT_TRUE(source.lock());
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 8; ++x) {
        const bool isKey = pixel32(source, x, y) == kKey;
        EXPECT_EQ(pixel32(destination, x, y), keyed && isKey ? kUntouched : pixel32(source, x, y)) << x << "," << y;
      }
    }
    source.unlock();
  }
}

TEST_F(BlitTest, KeyRangesAreComparedOnTheColourBitsAtAnyWidthAndOffset) {
  // Pixels around both ends of the key range, with bits outside the colour
  // masks set (they are not compared), in runs of key pixels long enough to
  // fill groups of four and single ones between them.
  struct Range {
    uint32_t low, high;
  };
  const Range ranges[] = {{0, 0}, {0x000010, 0x000020}, {0x00FF00FF, 0x00FF00FF}, {0x00800000, 0x00FFFFFF}};
  for (const Range& range : ranges) {
    // Wrap-around gives useful neighbours: 0 - 1 is 0xFFFFFFFF, whose colour bits 0x00FFFFFF lie
    // outside the range {0, 0}, and 0x00FFFFFF + 1 has colour bits 0, below 0x00800000.
    const uint32_t near[] = {range.low,     range.high,     range.low - 1, range.high + 1,
                             range.low + 1, range.high - 1, 0xFF000000u | range.low, 0x80FFFFFFu};
    KRVSurface source;
    makeSource(source, 29, 3);
    ASSERT_TRUE(source.lock());
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 29; ++x) {
        // Runs are six pixels long and change places from row to row: row 0 has them at columns
        // 0..5 and 12..17, row 1 at 6..11 and 18..23. Between them, x * 7 modulo 8 picks a
        // different neighbour value for each column of a gap, since 7 and 8 share no factor.
        const bool keyRun = (x / 6 + y) % 2 == 0;
        pixel32(source, x, y) = keyRun ? (range.low | (x % 3 == 0 ? 0xAB000000u : 0)) : near[(x * 7 + y) % 8];
      }
    source.unlock();
    ASSERT_TRUE(source.setColorKey(range.low, range.high));
    source.useColorKey(true);
    for (int left : {0, 1, 3}) {
      // Widths include full groups of four and groups with one, two or three pixels left over: 8,
      // 13 = 12 + 1, 26 = 24 + 2 and 3.
      for (int width : {1, 3, 4, 5, 8, 13, 26}) {
        if (left + width > 29) continue;
        KRVSurface destination;
        makeDestination(destination, 32, 3);
        const KRVRect part{left, 0, left + width, 3};
        EXPECT_EQ(source.blit(&destination, 2, 0, &part, nullptr), 0);
        ASSERT_TRUE(destination.lock());
        ASSERT_TRUE(source.lock());
        for (int y = 0; y < 3; ++y) {
          for (int x = 0; x < 32; ++x) {
            uint32_t expected = kUntouched;
            if (x >= 2 && x < 2 + width) {
              const uint32_t value = pixel32(source, left + x - 2, y);
              const uint32_t colour = value & 0x00FFFFFFu;
              if (colour < range.low || colour > range.high) expected = value;
            }
            ASSERT_EQ(pixel32(destination, x, y), expected)
                << std::hex << range.low << ".." << range.high << std::dec << " left " << left << " width " << width
                << " at " << x << "," << y;
          }
        }
        source.unlock();
      }
    }
  }
}

TEST_F(BlitTest, SixteenBitCopiesAndMismatchedDepthsAreRefused) {
  setMode(64, 48, 16);
  KRVSurface source;
  ASSERT_TRUE(source.create(&screen, KRVST_USERMEMORY, 5, 3, 0, nullptr, false));
  ASSERT_TRUE(source.lock());
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) pixel16(source, x, y) = static_cast<uint16_t>(100 * y + x);
  }
  source.unlock();
  source.setColorKey(101);
  source.useColorKey(true);
  // Four of five columns and two of three rows fit at (60, 46) in 64 x 48. Destination (63, 47) is
  // source (3, 1) = 103, and (61, 47) is source (1, 1) = 101, the key, so it keeps the cleared 0.
  EXPECT_EQ(source.blit(screen.back, 60, 46, nullptr, nullptr), 0);
  ASSERT_TRUE(screen.back->lock());
  EXPECT_EQ(pixel16(*screen.back, 60, 46), 0);
  EXPECT_EQ(pixel16(*screen.back, 63, 47), 103);
  EXPECT_EQ(pixel16(*screen.back, 61, 47), 0);  // the keyed pixel
  screen.back->unlock();

  // A 16-bit image copied onto a surface of a 32-bit mode is refused.
  KRVSurface old;
  // Created in the 16-bit mode, the surface keeps its format after the change to 32 bits, so the
  // depths differ.
  ASSERT_TRUE(old.create(&screen, KRVST_SYSTEMMEMORY, 4, 4, 0, nullptr, false));
  setMode(64, 48, 32);
  EXPECT_NE(old.blit(screen.back, 0, 0, nullptr, nullptr), 0);
}

TEST_F(BlitTest, WholeRowsCopyExactlyTheirRowsOntoSurfacesOfTheSameWidth) {
  // Surfaces of one width whose rows follow each other: the copy of whole
  // rows is one block, which must start and end at the right rows.
  struct Case {
    int sourceTop, rows, y;
  };
  const Case cases[] = {{0, 6, 0}, {0, 3, 0}, {2, 3, 0}, {0, 2, 4}, {1, 5, 1}, {5, 1, 0}};
  for (const Case& c : cases) {
    KRVSurface source, destination;
    makeSource(source, 16, 6);
    makeDestination(destination, 16, 6);
    // {2, 3, 0} moves source rows 2..4 to rows 0..2; {0, 2, 4} fills the last two rows, where a
    // block one row too long would run past the end.
    const KRVRect rows{0, c.sourceTop, 16, c.sourceTop + c.rows};
    EXPECT_EQ(source.blit(&destination, 0, c.y, &rows, nullptr), 0);
    ASSERT_TRUE(destination.lock());
    for (int y = 0; y < 6; ++y) {
      const bool copied = y >= c.y && y < c.y + c.rows;
      for (int x = 0; x < 16; ++x)
        ASSERT_EQ(pixel32(destination, x, y), copied ? sourceValue(x, y - c.y + c.sourceTop) : kUntouched)
            << c.sourceTop << "+" << c.rows << " at " << c.y << ": " << x << "," << y;
    }
    destination.unlock();
  }
}

TEST_F(BlitTest, CopyWithinOneSurfaceHandlesTheOverlap) {
  KRVSurface surface;
  makeSource(surface, 10, 10);
  // The block covers rows 0..5 and lands on rows 3..8. A plain copy from the top would overwrite
  // source rows 3..5 before reading them. Expected values come from the formula, as the source
  // pixels are partly gone afterwards.
  const KRVRect block{0, 0, 6, 6};
  EXPECT_EQ(surface.blit(&surface, 2, 3, &block, nullptr), 0);
  ASSERT_TRUE(surface.lock());
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; ++x) ASSERT_EQ(pixel32(surface, 2 + x, 3 + y), sourceValue(x, y)) << x << "," << y;
  }
}

TEST_F(BlitTest, LostSurfaceRestoredAndCopiedOnce) {
  KRVSurface source;
  makeSource(source, 4, 4);
  KRVSurface destination;
  makeDestination(destination, 4, 4);
  platform::headless::loseAllSurfaces();
  EXPECT_EQ(source.blit(&destination, 0, 0, nullptr, nullptr), 0);
  platform::headless::setSurfacesLostForGood(true);
  // The copy hands back the platform's code instead of a plain failure, so a caller can tell a
  // loss that outlasts the one repeat from other errors.
  EXPECT_EQ(source.blit(&destination, 0, 0, nullptr, nullptr), platform::kSurfaceLost);
  platform::headless::setSurfacesLostForGood(false);
  platform::headless::failNext("blit");
  // An armed failure hits just one call, so a repeat would have returned 0: errors other than a
  // loss are not tried again.
  EXPECT_EQ(source.blit(&destination, 0, 0, nullptr, nullptr), platform::kDisplayFailed);
}

}  // namespace
