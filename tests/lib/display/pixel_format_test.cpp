// KRVPixelFormat: derived fields of the common formats, the widening rule
// and reading the format of a surface.
#include "tests/lib/display/display_fixture.h"

namespace {

// Fields that are not assigned here keep the defaults of PixelFormatDesc. Leaving out alpha gives
// a mask of 0, which is why the table test can expect no alpha bits for its formats.
platform::PixelFormatDesc rgbFormat(uint32_t bits, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha = 0) {
  platform::PixelFormatDesc format;
  format.flags = platform::kPixelFormatRgb;
  format.rgbBitCount = bits;
  format.redMask = red;
  format.greenMask = green;
  format.blueMask = blue;
  format.alphaMask = alpha;
  return format;
}

struct FormatCase {
  const char* name;
  platform::PixelFormatDesc description;
  // The three arrays hold red, green and blue in that order. A shift is the position of the lowest
  // mask bit and a loss is 8 minus the channel's bit count: 0x07E0 has six bits from bit 5 up, so
  // green gets shift 5 and loss 2.
  int shifts[3];
  int losses[3];
  // A scale is 0xFF0000 divided by the channel's largest value, a factor with 16 fraction bits.
  // For 8 bits that is 0xFF0000 / 255 = 65536, exactly 1.0.
  int scales[3];
};

class PixelFormatTable : public ::testing::TestWithParam<FormatCase> {};

TEST_P(PixelFormatTable, DerivesShiftsLossesAndScales) {
  const FormatCase& c = GetParam();
  KRVPixelFormat format;
  EXPECT_EQ(format.bitsPerPixel, 0);
  ASSERT_TRUE(format.set(c.description));
  EXPECT_EQ(format.bitsPerPixel, static_cast<int>(c.description.rgbBitCount));
  EXPECT_EQ(format.redMask, c.description.redMask);
  EXPECT_EQ(format.greenMask, c.description.greenMask);
  EXPECT_EQ(format.blueMask, c.description.blueMask);
  EXPECT_EQ(format.redShift, c.shifts[0]);
  EXPECT_EQ(format.greenShift, c.shifts[1]);
  EXPECT_EQ(format.blueShift, c.shifts[2]);
  EXPECT_EQ(format.redLoss, c.losses[0]);
  EXPECT_EQ(format.greenLoss, c.losses[1]);
  EXPECT_EQ(format.blueLoss, c.losses[2]);
  EXPECT_EQ(format.redScale, c.scales[0]);
  EXPECT_EQ(format.greenScale, c.scales[1]);
  EXPECT_EQ(format.blueScale, c.scales[2]);
  EXPECT_EQ(format.alphaMask, 0u);
  EXPECT_EQ(format.alphaShift, 0);
  EXPECT_EQ(format.alphaBits, 0);
  // With no alpha bits the loss is the full 8 - 0 = 8.
  EXPECT_EQ(format.alphaLoss, 8);
  // Compares raw bytes, so set() has to take over the whole description and not just the masks it
  // derives from.
  EXPECT_EQ(std::memcmp(&format.ddpf, &c.description, sizeof format.ddpf), 0);
}

// The lambda's result becomes part of the test name, so each case name has to be unique and a
// valid identifier part.
INSTANTIATE_TEST_SUITE_P(
    CommonFormats, PixelFormatTable,
    ::testing::Values(
        FormatCase{"x8r8g8b8", rgbFormat(32, 0x00FF0000, 0x0000FF00, 0x000000FF), {16, 8, 0}, {0, 0, 0},
                   {65536, 65536, 65536}},
        FormatCase{"r5g6b5", rgbFormat(16, 0xF800, 0x07E0, 0x001F), {11, 5, 0}, {3, 2, 3},
                   {0xFF0000 / 31, 0xFF0000 / 63, 0xFF0000 / 31}},
        FormatCase{"x1r5g5b5", rgbFormat(16, 0x7C00, 0x03E0, 0x001F), {10, 5, 0}, {3, 3, 3},
                   {0xFF0000 / 31, 0xFF0000 / 31, 0xFF0000 / 31}}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

TEST(PixelFormat, PaletteFormatWithoutMasksLeavesScalesUntouched) {
  KRVPixelFormat format;
  // Three different marker values show that no scale is written. A mask of 0 leaves nothing to
  // divide 0xFF0000 by, so set() has to skip the division for such a channel.
  format.redScale = 11;
  format.greenScale = 22;
  format.blueScale = 33;
  platform::PixelFormatDesc palette;
  palette.flags = platform::kPixelFormatPalette8;
  palette.rgbBitCount = 8;
  ASSERT_TRUE(format.set(palette));
  EXPECT_EQ(format.bitsPerPixel, 8);
  EXPECT_EQ(format.redShift, 0);
  EXPECT_EQ(format.greenShift, 0);
  EXPECT_EQ(format.blueShift, 0);
  EXPECT_EQ(format.redLoss, 8);
  EXPECT_EQ(format.greenLoss, 8);
  EXPECT_EQ(format.blueLoss, 8);
  EXPECT_EQ(format.redScale, 11);
  EXPECT_EQ(format.greenScale, 22);
  EXPECT_EQ(format.blueScale, 33);
}

TEST(PixelFormat, AlphaChannelIsDerived) {
  KRVPixelFormat format;
  format.set(rgbFormat(16, 0x0F00, 0x00F0, 0x000F, 0xF000));
  EXPECT_EQ(format.alphaShift, 12);
  EXPECT_EQ(format.alphaBits, 4);
  EXPECT_EQ(format.alphaLoss, 4);
  EXPECT_EQ(format.redScale, 0xFF0000 / 15);
}

TEST(PixelFormat, SetWithItsOwnDescriptionDerivesTheSameFields) {
  KRVPixelFormat format;
  format.set(rgbFormat(16, 0xF800, 0x07E0, 0x001F));
  // The -1 values prove that set() derives the fields again instead of returning early. Its
  // argument is the object's own ddpf, so the description must survive until it has been read.
  format.redShift = format.greenLoss = format.blueScale = -1;
  ASSERT_TRUE(format.set(format.ddpf));
  EXPECT_EQ(format.redShift, 11);
  EXPECT_EQ(format.greenLoss, 2);
  EXPECT_EQ(format.blueScale, 0xFF0000 / 31);
}

TEST(PixelFormat, LowestBitAndBitCount) {
  // A mask of 0 and a mask with bit 0 set both give 0; bitCount tells them apart.
  EXPECT_EQ(KRVPixelFormat::lowestBit(0), 0);
  EXPECT_EQ(KRVPixelFormat::lowestBit(1), 0);
  EXPECT_EQ(KRVPixelFormat::lowestBit(0x07E0), 5);
  EXPECT_EQ(KRVPixelFormat::lowestBit(0x80000000u), 31);
  EXPECT_EQ(KRVPixelFormat::bitCount(0), 0);
  EXPECT_EQ(KRVPixelFormat::bitCount(0x07E0), 6);
  EXPECT_EQ(KRVPixelFormat::bitCount(0xFFFFFFFFu), 32);
}

TEST(PixelFormat, FullMaskGivesAScaleWithoutOverflow) {
  KRVPixelFormat format;
  format.set(rgbFormat(32, 0xFFFFFFFFu, 0x0000FF00, 0x000000FF));
  EXPECT_EQ(format.redScale, 0);  // 0xFF0000 / (2^32 - 1)
  // The scale is 0 here, so multiplying would give 0. The expected 255 has to come from handling a
  // channel with all bits set apart from the multiplication.
  EXPECT_EQ(format.expandRed(0xFFFFFFFFu), 255u);
}

struct WideningCase {
  uint32_t value;  // pixel value of a 5-6-5 format
  uint32_t red, green, blue;
};

TEST(PixelFormat, WidensChannelsTo8Bits) {
  KRVPixelFormat format;
  format.set(rgbFormat(16, 0xF800, 0x07E0, 0x001F));
  // Green 32 of 63 traced: 0xFF0000 / 63 = 265264, times 32 is 8488448, and >> 16 gives 129.
  const WideningCase cases[] = {
      {31u << 11, 255, 0, 0},          // all ones: 255, although (31 x scale) >> 16 is 254
      {16u << 11, 131, 0, 0},          // (16 x 0xFF0000 / 31) >> 16
      {30u << 11, 246, 0, 0},
      {63u << 5 | 16u, 0, 255, 131},
      {32u << 5 | 31u, 0, 129, 255},
      {0xFFFF, 255, 255, 255},
  };
  for (const WideningCase& c : cases) {
    EXPECT_EQ(format.expandRed(c.value), c.red) << std::hex << c.value;
    EXPECT_EQ(format.expandGreen(c.value), c.green) << std::hex << c.value;
    EXPECT_EQ(format.expandBlue(c.value), c.blue) << std::hex << c.value;
  }
  KRVPixelFormat wide;
  wide.set(rgbFormat(32, 0x00FF0000, 0x0000FF00, 0x000000FF));
  EXPECT_EQ(wide.expandRed(0x00123456), 0x12u);
  EXPECT_EQ(wide.expandGreen(0x00123456), 0x34u);
  EXPECT_EQ(wide.expandBlue(0x00123456), 0x56u);
}

using PixelFormatSurfaceTest = DisplayTest;

TEST_F(PixelFormatSurfaceTest, FromSurfaceReadsTheDisplayFormat) {
  // The 5-5-5 choice must precede setMode, which reads the display's format into
  // screen.pixelFormat.
  platform::headless::setSixteenBitFormat(platform::headless::SixteenBitFormat::k555);
  setMode(64, 48, 16);
  ASSERT_NE(screen.pixelFormat, nullptr);
  EXPECT_EQ(screen.pixelFormat->bitsPerPixel, 16);
  EXPECT_EQ(screen.pixelFormat->redMask, 0x7C00u);
  KRVPixelFormat format;
  ASSERT_TRUE(format.fromSurface(screen.primary));
  EXPECT_EQ(format.greenShift, 5);
  EXPECT_EQ(format.ddpf.size, 32u);
}

TEST_F(PixelFormatSurfaceTest, FromSurfaceFailureKeepsTheDerivedFields) {
  setMode(64, 48, 32);
  KRVPixelFormat format;
  // A 16-bit format on a 32-bit display: had the failed read overwritten anything, 16 and 11 would
  // no longer be there.
  format.set(rgbFormat(16, 0xF800, 0x07E0, 0x001F));
  ASSERT_TRUE(platform::headless::failNext("getPixelFormat"));
  EXPECT_FALSE(format.fromSurface(screen.primary));
  EXPECT_EQ(lastMessage(), "Could not get pixelformat information from surface");
  EXPECT_EQ(format.bitsPerPixel, 16);
  EXPECT_EQ(format.redShift, 11);

  KRVSurface uncreated;
  EXPECT_FALSE(format.fromSurface(&uncreated));
  EXPECT_FALSE(format.fromSurface(nullptr));
  EXPECT_EQ(format.redShift, 11);
}

}  // namespace
