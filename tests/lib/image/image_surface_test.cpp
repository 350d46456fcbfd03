// From file bytes to a surface: the messages of every refusal, the packing
// into 32- and 16-bit formats, error diffusion for 16-bit screens, the
// release of the file data on every path, and RLE8 images whose background
// the reader leaves unwritten, which must come out as if every pixel had
// been decoded.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lib/diag/error_sink.h"
#include "lib/display/pixel_format.h"
#include "lib/display/screen.h"
#include "lib/display/surface.h"
#include "lib/image/bmp_reader.h"
#include "lib/image/file_loader.h"
#include "lib/image/load_image.h"
#include "lib/platform/headless/headless_display.h"
#include "tests/lib/image/bmp_fixture.h"
#include "tests/lib/image/temp_dir.h"
#include "tools/bmp_writer/bmp_writer.h"

namespace {

// File data holding a copy of the bytes, for the reader to consume.
KRVFileData* dataOf(const std::vector<uint8_t>& bytes) {
  // New data starts with one reference, and the reader gives that one up. A call such as
  // createSurface(dataOf(file)) therefore leaves the test nothing to release.
  auto* data = new KRVFileData;
  data->allocate(static_cast<int32_t>(bytes.size()));
  // An empty vector may return a null pointer from data(), which memcpy must not be given even for
  // a length of 0.
  if (!bytes.empty()) std::memcpy(data->bytes, bytes.data(), bytes.size());
  return data;
}

// The same with one extra reference, so that the test can see the reference
// the reader gives up; the test releases the last one.
KRVFileData* heldData(const std::vector<uint8_t>& bytes) {
  KRVFileData* data = dataOf(bytes);
  // The count is now 2. After the reader gives up its reference it must be exactly 1, which the
  // tests check before their own releaseRef.
  data->addRef();
  return data;
}

// Returns the packed value of one pixel as stored in the surface. The surface is locked first,
// because pixels and pitch are read under the lock, and rows are reached through pitch since a row
// may be longer than its pixels. A failed lock is checked with EXPECT: ASSERT would need a
// function that returns nothing.
uint32_t pixelAt(KRVSurface* surface, int x, int y) {
  EXPECT_TRUE(surface->lock());
  const uint8_t* row = surface->pixels + static_cast<ptrdiff_t>(y) * surface->pitch;
  uint32_t value = 0;
  switch (surface->pixelFormat->bitsPerPixel) {
    case 16: value = row[2 * x] | (row[2 * x + 1] << 8); break;
    case 32: std::memcpy(&value, row + 4 * x, 4); break;
    default: ADD_FAILURE() << "unexpected depth";
  }
  surface->unlock();
  return value;
}

// Gives each test a screen and a reader on the headless display. That display is global state, so
// it is reset before and after each test; otherwise a 16-bit format or a pending failNext could
// reach the next one. Tests call openScreen themselves, since the depth differs between them.
class ImageSurface : public ::testing::Test {
 protected:
  void SetUp() override { platform::headless::resetDisplay(); }
  void TearDown() override { platform::headless::resetDisplay(); }

  // The mode must be set before the pixel format can be checked and the screen handed to the
  // reader. Tests that choose a 16-bit format do so before this call. A failed ASSERT here leaves
  // only this helper, not the calling test.
  void openScreen(int bitsPerPixel) {
    ASSERT_TRUE(screen.create(nullptr));
    ASSERT_TRUE(screen.setMode(nullptr, 0, 64, 64, bitsPerPixel));
    ASSERT_NE(screen.pixelFormat, nullptr);
    reader.setScreen(&screen);
    reader.setSurfaceOptions(KRVST_USERMEMORY, 0);
  }

  // The reader is given a pointer to this screen. Members are destroyed in reverse order, so with
  // the screen declared first the reader goes before it.
  KRVScreen screen;
  KRVBmpReader reader;
};

// --- refusals ------------------------------------------------------------------

TEST_F(ImageSurface, EveryRefusalHasItsMessageAndReleasesTheData) {
  openScreen(32);
  // The file is taken by value, so good itself stays unchanged and calls can be nested to patch
  // two fields, as for width at 18 and height at 22.
  auto patched = [](std::vector<uint8_t> file, size_t offset, uint32_t value) {
    bmpw::put32(file, offset, value);
    return file;
  };
  // A row of 2 pixels takes 6 bytes and is padded to 8, so the file has 54 + 2 * 8 = 70 bytes.
  const auto good = bmpw::encode24(2, 2, std::vector<uint8_t>(12, 0x40));
  auto shortRows = good;
  // The byte removed is only padding of the last row, and the file must still be refused: rows
  // count with their padding.
  shortRows.pop_back();
  auto shortHeader = bmpw::encode8(2, 2, {0, 0, 0, 0}, {0xFFFFFF});
  // Offset 14 holds the size of the information header; the rest of the file stays well formed.
  bmpw::put32(shortHeader, 14, 12);
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    const char* message;
  };
  // The messages follow the order of the checks: format, then sides, then pixels. The sizes sit on
  // the limits: 16384 x 4097 is just over 2^26 pixels and fails as a bad image, while 16384 x 4096
  // is exactly 2^26, passes that check and fails only for its missing rows. 65536 x 65536 would be
  // 0 in 32 bits, so a wrapped product must not let it through.
  const Case cases[] = {
      {"empty file", {}, "Bad image fileformat"},
      {"not a BMP", std::vector<uint8_t>(100, 'x'), "Bad image fileformat"},
      {"4 bits", patched(good, 28, 4), "Bad image fileformat"},
      {"compression 3", patched(good, 30, 3), "Bad image fileformat"},
      {"header below 40 bytes", shortHeader, "Bad image fileformat"},
      {"0 x 10", patched(patched(good, 18, 0), 22, 10), "Bad image file"},
      {"10 x 0", patched(patched(good, 18, 10), 22, 0), "Bad image file"},
      {"negative height (top-down)", patched(good, 22, static_cast<uint32_t>(-2)), "Bad image file"},
      {"negative width", patched(good, 18, static_cast<uint32_t>(-2)), "Bad image file"},
      {"width above 16384", patched(good, 18, 16385), "Bad image file"},
      {"height above 16384", patched(good, 22, 16385), "Bad image file"},
      {"more than 2^26 pixels", patched(patched(good, 18, 16384), 22, 4097), "Bad image file"},
      {"sides that wrap 32 bits", patched(patched(good, 18, 65536), 22, 65536), "Bad image file"},
      // 16384 x 4096 at 24 bits claims 192 MiB of rows in a 70-byte file:
      // refused before the colour buffer is allocated.
      {"rows beyond the file", patched(patched(good, 18, 16384), 22, 4096), "Could not extract image-pixels"},
      {"last row one byte short", shortRows, "Could not extract image-pixels"},
      {"RLE8 command cut", fixture::rle8File(2, 2, {0}, {1, 0, 2}), "Could not extract image-pixels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    errorSink.report("before");
    KRVFileData* data = heldData(c.file);
    // A pointer that is not null to begin with, so the null found after extract proves that
    // extract cleared it. It must never be read or freed.
    uint8_t* colours = reinterpret_cast<uint8_t*>(1);
    EXPECT_EQ(reader.createSurface(data), nullptr);
    EXPECT_STREQ(errorSink.lastMessage(), c.message);
    EXPECT_EQ(data->refCount, 1) << "the reader gives up its reference";
    // extract gives up a reference as well, so the data needs a second one to survive: the count
    // goes from 1 to 2 and back to 1.
    data->addRef();
    EXPECT_FALSE(reader.extract(data, &colours));
    EXPECT_EQ(colours, nullptr);
    EXPECT_EQ(data->refCount, 1);
    data->releaseRef();
  }
}

TEST_F(ImageSurface, NoFileDataCannotBeExtracted) {
  openScreen(32);
  errorSink.report("before");
  uint8_t* colours = nullptr;
  EXPECT_FALSE(reader.extract(nullptr, &colours));
  // Null data is reported as a failed extraction, not as a bad file format.
  EXPECT_STREQ(errorSink.lastMessage(), "Could not extract image-pixels");
  EXPECT_EQ(reader.createSurface(nullptr), nullptr);
}

TEST_F(ImageSurface, ExtractGivesSizeAndTopDownColours) {
  openScreen(32);
  // All values differ, so a swapped channel, a mirrored row or exchanged rows would show. BMP
  // stores the bottom row first and blue before red, and a row of 9 bytes is padded to 12; none of
  // this may be visible in the result.
  const std::vector<uint8_t> rgb = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
  KRVFileData* data = heldData(bmpw::encode24(3, 2, rgb));
  uint8_t* colours = nullptr;
  int32_t width = 0, height = 0;
  ASSERT_TRUE(reader.extract(data, &colours, &width, &height));
  EXPECT_EQ(width, 3);
  EXPECT_EQ(height, 2);
  EXPECT_EQ(std::vector<uint8_t>(colours, colours + 18), rgb);
  EXPECT_EQ(data->refCount, 1);
  // The colour buffer belongs to the caller and is freed with free, apart from the file data,
  // whose reference the reader has already given up.
  std::free(colours);
  data->releaseRef();
}

TEST_F(ImageSurface, SurfaceThatCannotBeCreatedIsReported) {
  openScreen(32);
  // Makes the next surface creation on the headless display fail. The file itself is valid, so the
  // load gets past all checks of the image before it stops.
  ASSERT_TRUE(platform::headless::failNext("createSurface"));
  KRVFileData* data = heldData(bmpw::encode24(5, 3, std::vector<uint8_t>(45, 1)));
  EXPECT_EQ(reader.createSurface(data), nullptr);
  // The message ends with width and height, here 5 and 3; unequal sides show that they are not
  // swapped.
  EXPECT_STREQ(errorSink.lastMessage(), "Could not create surface, when loading image : 5,3");
  EXPECT_EQ(data->refCount, 1);
  data->releaseRef();
}

TEST_F(ImageSurface, SurfaceThatCannotBeLockedStaysUnwritten) {
  openScreen(32);
  ASSERT_TRUE(platform::headless::failNext("lock"));
  // A failed lock still returns a surface, so a result that is not null does not prove that the
  // pixels were written. Only the message tells the two apart.
  KRVSurface* surface = reader.createSurface(dataOf(bmpw::encode24(1, 1, {1, 2, 3})));
  ASSERT_NE(surface, nullptr) << "loading goes on";
  EXPECT_STREQ(errorSink.lastMessage(), "Could not lock the surface");
  surface->releaseRef();
}

// --- packing ---------------------------------------------------------------------

TEST_F(ImageSurface, ThirtyTwoBitPacking) {
  openScreen(32);
  KRVSurface* surface = reader.createSurface(dataOf(bmpw::encode24(2, 1, {0x12, 0x34, 0x56, 0xFF, 0x00, 0x80})));
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->width, 2);
  EXPECT_EQ(surface->height, 1);
  EXPECT_EQ(surface->type, KRVST_USERMEMORY);
  // Red lands in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; the top byte stays 0. The
  // bytes 0x12, 0x34, 0x56 thus give 0x00123456.
  EXPECT_EQ(pixelAt(surface, 0, 0), 0x00123456u);
  EXPECT_EQ(pixelAt(surface, 1, 0), 0x00FF0080u);
  surface->releaseRef();
}

TEST_F(ImageSurface, SixteenBitPackingPerFormat) {
  struct Case {
    platform::headless::SixteenBitFormat format;
    uint8_t r, g, b;
    uint32_t expected;
  };
  using F = platform::headless::SixteenBitFormat;
  // Each channel keeps its top bits. In 565, red 0xF8 becomes 31, shifted by 11 to 0xF800, and
  // green 0xFC becomes 63, shifted by 5 to 0x07E0. In 555, green has only 5 bits: 0xF8 becomes 31,
  // shifted by 5 to 0x03E0, and white leaves the top bit clear.
  const Case cases[] = {
      {F::k565, 0xFF, 0xFF, 0xFF, 0xFFFF}, {F::k565, 0xF8, 0x00, 0x00, 0xF800}, {F::k565, 0x00, 0xFC, 0x00, 0x07E0},
      {F::k565, 0x00, 0x00, 0xF8, 0x001F}, {F::k555, 0xFF, 0xFF, 0xFF, 0x7FFF}, {F::k555, 0x00, 0xF8, 0x00, 0x03E0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // The format is chosen before setMode, and each case opens a screen of its own, so no case
    // works with the pixel format of the one before.
    platform::headless::setSixteenBitFormat(c.format);
    KRVScreen sixteen;
    ASSERT_TRUE(sixteen.create(nullptr));
    ASSERT_TRUE(sixteen.setMode(nullptr, 0, 64, 64, 16));
    KRVBmpReader plain;
    plain.setScreen(&sixteen);
    plain.setSurfaceOptions(KRVST_USERMEMORY, 0);
    // With diffusion off, the result depends on the packing alone.
    plain.errorDiffusion = false;
    KRVSurface* surface = plain.createSurface(dataOf(bmpw::encode24(1, 1, {c.r, c.g, c.b})));
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(pixelAt(surface, 0, 0), c.expected);
    surface->releaseRef();
  }
}

TEST_F(ImageSurface, WritePixelsIgnoresAnImageLargerThanTheSurface) {
  openScreen(32);
  KRVSurface surface;
  ASSERT_TRUE(surface.create(&screen, KRVST_USERMEMORY, 2, 2, 0, nullptr, false));
  ASSERT_TRUE(surface.lock());
  // Fills both rows, padding included, with a value that black pixels would visibly replace.
  std::memset(surface.pixels, 0x77, static_cast<size_t>(surface.pitch) * 2);
  surface.unlock();
  // 18 bytes are enough for 3 x 2 as well as 2 x 3, so even a writer that wrongly went ahead would
  // read inside the buffer.
  const std::vector<uint8_t> colours(3 * 3 * 2, 0);
  // One call is too wide and the next too high: each side must be checked by itself, and such an
  // image is dropped whole, not cut to fit.
  reader.writePixels(colours.data(), 3, 2, &surface);
  reader.writePixels(colours.data(), 2, 3, &surface);
  EXPECT_EQ(pixelAt(&surface, 0, 0), 0x77777777u);
  // An image of exactly the surface's size is written, which shows that the two calls before were
  // ignored for their size and not for another reason.
  reader.writePixels(colours.data(), 2, 2, &surface);
  EXPECT_EQ(pixelAt(&surface, 1, 1), 0u);
}

// The surface's rows as bytes, without the padding at the end of each row.
std::vector<uint8_t> surfaceBytes(KRVSurface* surface) {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(surface->lock());
  // Only pixel bytes are compared: a row of 3 pixels gives 6 bytes at 16 bits and 12 at 32. What
  // the padding holds, or how long it is, must not decide whether two surfaces are equal.
  const size_t rowBytes = static_cast<size_t>(surface->width) * (surface->pixelFormat->bitsPerPixel / 8);
  for (int y = 0; y < surface->height; ++y) {
    const uint8_t* row = surface->pixels + static_cast<ptrdiff_t>(y) * surface->pitch;
    bytes.insert(bytes.end(), row, row + rowBytes);
  }
  surface->unlock();
  return bytes;
}

// One RLE8 file three ways: createSurface (which fills the background in
// the surface), extract (which fills it in the colour buffer) and
// readPixels into a buffer of stray bytes; all must agree byte for byte
// with packing the whole colour buffer through writePixels.
void expectRoadsAgree(KRVBmpReader& reader, KRVScreen* screen, const std::vector<uint8_t>& file) {
  uint8_t* colours = nullptr;
  int32_t width = 0, height = 0;
  // Each call gets its own copy of the file, because the reader gives up the data it is handed.
  const bool extracted = reader.extract(dataOf(file), &colours, &width, &height);
  KRVSurface* surface = reader.createSurface(dataOf(file));
  // Both ways must accept or refuse the same stream. Random streams may fail to decode, and then
  // there is nothing left to compare or free.
  ASSERT_EQ(surface != nullptr, extracted);
  if (!extracted) return;

  KRVSurface reference;
  ASSERT_TRUE(reference.create(screen, KRVST_USERMEMORY, width, height, 0, nullptr, false));
  reader.writePixels(colours, width, height, &reference);
  EXPECT_EQ(surfaceBytes(surface), surfaceBytes(&reference));
  // On a 16-bit screen with diffusion, extract also spreads the packing errors through its buffer,
  // while readPixels gives the plain decoded colours. Red 4 then 0 would be 4, 4 in one and 4, 0
  // in the other, so the two are compared only without diffusion.
  if (!reader.errorDiffusion || screen->pixelFormat->bitsPerPixel != 16) {
    const size_t count = 3 * static_cast<size_t>(width) * height;
    // The stray value 0xEE stays in every pixel that readPixels forgets to fill, and so shows up
    // in the comparison.
    std::vector<uint8_t> read(count, 0xEE);
    const fixture::ExactBytes bytes(file);
    ASSERT_TRUE(reader.readPixels(bytes.data.get(), bytes.size, read.data()));
    EXPECT_EQ(read, std::vector<uint8_t>(colours, colours + count));
  }
  surface->releaseRef();
  std::free(colours);
}

TEST_F(ImageSurface, Rle8BackgroundLeftToTheFillMatchesEveryRoad) {
  // A fixed start value gives the same streams on each run, so a failing round can be repeated.
  // The step below drops the low 8 bits, since the low bits of such a sequence repeat quickly: the
  // lowest one just alternates.
  uint32_t state = 4242;
  auto next = [&state]() {
    state = state * 1664525u + 1013904223u;  // 32-bit linear congruential step
    return state >> 8;
  };
  struct Depth {
    const char* name;
    int bitsPerPixel;
    bool diffusion;
  };
  platform::headless::setSixteenBitFormat(platform::headless::SixteenBitFormat::k565);
  for (const Depth& depth : {Depth{"32 bits", 32, true}, Depth{"16 bits", 16, false},
                             Depth{"16 bits with error diffusion", 16, true}}) {
    SCOPED_TRACE(depth.name);
    // Each depth needs its own screen and reader. The 565 format was chosen before the loop and so
    // applies when the 16-bit modes are set.
    KRVScreen onScreen;
    ASSERT_TRUE(onScreen.create(nullptr));
    ASSERT_TRUE(onScreen.setMode(nullptr, 0, 64, 64, depth.bitsPerPixel));
    KRVBmpReader sparse;
    sparse.setScreen(&onScreen);
    sparse.setSurfaceOptions(KRVST_USERMEMORY, 0);
    sparse.errorDiffusion = depth.diffusion;
    // Black and grey backgrounds: a black one in a zeroed buffer needs no fill.
    const bmpw::Palette palettes[] = {{0x000000, 0xFF0000, 0x00FF00, 0x0000FF},
                                      {0x808080, 0xFF0000, 0x00FF00, 0x0000FF}};
    for (int round = 0; round < 300; ++round) {
      SCOPED_TRACE(round);
      const int32_t width = 1 + static_cast<int32_t>(next() % 30);
      const int32_t height = 1 + static_cast<int32_t>(next() % 10);
      const auto stream = fixture::randomRle8Stream(next, width, 4, static_cast<int>(next() % 30));
      expectRoadsAgree(sparse, &onScreen, fixture::rle8File(width, height, palettes[round % 2], stream));
      // An ASSERT inside expectRoadsAgree returns only from that helper; without this line the
      // test would run on through the remaining rounds.
      if (HasFatalFailure()) return;
    }
    // A large image with a few pixels: almost all of it is background.
    expectRoadsAgree(sparse, &onScreen,
                     fixture::rle8File(1500, 900, palettes[1], {0, 2, 200, 100, 5, 1, 0, 0, 0, 3, 1, 2, 3, 0}));
  }
}

// --- error diffusion ---------------------------------------------------------------

TEST_F(ImageSurface, ErrorDiffusionOnA565Screen) {
  // The format has to be in place before openScreen sets the mode, because the errors depend on
  // how many bits each channel keeps.
  platform::headless::setSixteenBitFormat(platform::headless::SixteenBitFormat::k565);
  openScreen(16);
  struct Case {
    const char* name;
    std::vector<uint8_t> row;       // red, green, blue per pixel
    bool diffusion;
    std::vector<uint8_t> expected;  // the colour buffer after extraction
  };
  // The buffer holds 8-bit colours with the error of the left neighbour added, not the packed
  // values: 250 stays 250 although it is shown as 255. In the clamped case, 7 packs to 0 and
  // passes on 7, and 254 + 7 = 261 is held at 255 where a plain byte would wrap to 5.
  const Case cases[] = {
      // Red 4 packs to 0 and expands to 0: its error 4 goes to the right.
      {"red 4 then 0", {4, 0, 0, 0, 0, 0}, true, {4, 0, 0, 4, 0, 0}},
      {"off", {4, 0, 0, 0, 0, 0}, false, {4, 0, 0, 0, 0, 0}},
      // The error builds up: 4, 4 + 4 = 8 (packs to 8, no error), then 0.
      {"accumulates", {4, 0, 0, 4, 0, 0, 0, 0, 0}, true, {4, 0, 0, 8, 0, 0, 0, 0, 0}},
      // Green has 6 bits: 2 is lost, blue 5 bits: 7 is lost.
      {"green and blue", {0, 2, 7, 0, 0, 0}, true, {0, 2, 7, 0, 2, 7}},
      // 250 packs to 31, expands to 255: the error -5 pulls the next one down.
      {"negative error", {250, 0, 0, 100, 0, 0}, true, {250, 0, 0, 95, 0, 0}},
      // Clamped at 255.
      {"clamped", {7, 0, 0, 254, 0, 0}, true, {7, 0, 0, 255, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Three bytes make one pixel, so the image is a single row of 2 or 3 pixels and an error can
    // only travel to the right.
    const int32_t width = static_cast<int32_t>(c.row.size() / 3);
    reader.errorDiffusion = c.diffusion;
    uint8_t* colours = nullptr;
    ASSERT_TRUE(reader.extract(dataOf(bmpw::encode24(width, 1, c.row)), &colours));
    EXPECT_EQ(std::vector<uint8_t>(colours, colours + c.row.size()), c.expected);
    std::free(colours);
  }
}

TEST_F(ImageSurface, ErrorDiffusionStaysInsideEachRow) {
  platform::headless::setSixteenBitFormat(platform::headless::SixteenBitFormat::k565);
  openScreen(16);
  // Two rows of two pixels: the last pixel of the top row passes nothing on.
  const std::vector<uint8_t> rgb = {0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0};
  uint8_t* colours = nullptr;
  ASSERT_TRUE(reader.extract(dataOf(bmpw::encode24(2, 2, rgb)), &colours));
  // The 4 at the end of the top row is lost in packing. Were it carried on, the first red of the
  // bottom row, colours[6], would be 4 and not 0.
  EXPECT_EQ(std::vector<uint8_t>(colours, colours + 12), rgb);
  std::free(colours);
}

TEST_F(ImageSurface, NoErrorDiffusionOnA32BitScreen) {
  openScreen(32);
  uint8_t* colours = nullptr;
  ASSERT_TRUE(reader.extract(dataOf(bmpw::encode24(2, 1, {4, 0, 0, 0, 0, 0})), &colours));
  // 32-bit packing loses nothing, so there is no error to pass on. On the 565 screen the same two
  // pixels give 4 here.
  EXPECT_EQ(colours[3], 0);
  std::free(colours);
}

// --- KRVLoadImage --------------------------------------------------------------------

TEST_F(ImageSurface, LoadImageOfAMissingFileReportsOnlyTheOpen) {
  openScreen(32);
  errorSink.report("before");
  EXPECT_EQ(KRVLoadImage(&screen, "missing-texture.bmp"), nullptr);
  // The sink is asked for its last message, so a later report about a bad format or failed
  // extraction would replace this text and fail the test.
  EXPECT_STREQ(errorSink.lastMessage(), "Could not open file : missing-texture.bmp");
}

TEST_F(ImageSurface, LoadImageOfEveryDepth) {
  openScreen(32);
  fixture::TempDir dir;
  const std::vector<uint8_t> rgb = {0x10, 0x20, 0x30, 0xF0, 0xE0, 0xD0, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF};
  const bmpw::Palette palette = {0x102030, 0xF0E0D0, 0x000000, 0xFFFFFF};
  // The indices pick the palette entries in order and so describe the same picture as rgb. The
  // corners differ, so an image that is upside down or mirrored does not pass.
  const std::vector<uint8_t> indices = {0, 1, 2, 3};
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    uint32_t topLeft;
    uint32_t bottomRight;
  };
  // Only the 16-bit file changes a colour: blue 0x30 (48) is kept as 6 in 5 bits, which expands to
  // 49, or 0x31. Red 0x10 and green 0x20 come back exactly.
  const Case cases[] = {
      {"8 bits", bmpw::encode8(2, 2, indices, palette), 0x102030, 0xFFFFFF},
      {"8 bits, 124-byte header", bmpw::encode8(2, 2, indices, palette, 124), 0x102030, 0xFFFFFF},
      {"RLE8", bmpw::encodeRle8(2, 2, indices, palette), 0x102030, 0xFFFFFF},
      {"16 bits", bmpw::encode16(2, 2, rgb), 0x102031, 0xFFFFFF},
      {"24 bits", bmpw::encode24(2, 2, rgb), 0x102030, 0xFFFFFF},
      {"32 bits", bmpw::encode32(2, 2, rgb), 0x102030, 0xFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case writes over the same file, so each load must read the disk again and not reuse an
    // earlier result.
    const std::string name = dir.file("image.bmp");
    ASSERT_TRUE(bmpw::writeFile(name, c.file));
    KRVSurface* surface = KRVLoadImage(&screen, name.c_str());
    ASSERT_NE(surface, nullptr) << errorSink.lastMessage();
    EXPECT_EQ(surface->type, KRVST_USERMEMORY);
    EXPECT_EQ(pixelAt(surface, 0, 0), c.topLeft);
    EXPECT_EQ(pixelAt(surface, 1, 1), c.bottomRight);
    delete surface;
  }
}

}  // namespace
