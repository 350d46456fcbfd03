// The seam's display services on the headless back end: surfaces in each
// kind of memory, the copy that refuses what lies outside either surface,
// colour-key ranges, flip chains and their ownership, device contexts, the
// video-memory budget and injected faults.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "lib/platform/headless/headless_display.h"
#include "lib/platform/i_display.h"

namespace {

using namespace platform;

// Each test starts on a device in a 32 x 16 mode of 32 bits, so a primary surface requested
// without a size takes 32 * 16 * 4 = 2048 bytes per buffer.
class DisplayServices : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::resetDisplay();
    ASSERT_EQ(createDisplayDevice(nullptr, &device), kDisplayOk);
    ASSERT_EQ(setCooperativeLevel(device, nullptr), kDisplayOk);
    ASSERT_EQ(setDisplayMode(device, 32, 16, 32), kDisplayOk);
  }
  void TearDown() override {
    // Surfaces go before the device that made them. A test that releases a surface by hand must
    // keep it out of this list, or it would be released twice.
    for (DisplaySurface* surface : made) releaseSurface(surface);
    releaseDisplayDevice(device);
    headless::resetDisplay();
  }

  // The surface joins the list that TearDown releases, so callers must not release it. EXPECT is
  // used because ASSERT cannot return from a function that yields a value.
  DisplaySurface* make(int width, int height, SurfaceMemory memory = SurfaceMemory::kSystem) {
    SurfaceRequest request;
    request.width = width;
    request.height = height;
    request.memory = memory;
    DisplaySurface* surface = nullptr;
    EXPECT_EQ(createSurface(device, request, &surface), kDisplayOk);
    made.push_back(surface);
    return surface;
  }

  // The address is used after the unlock, which works because the surface's pixels stay where they
  // are. The lock has effects of its own: it fails while the surface is already locked, it adds to
  // the lock count, and it ends what is known about zero rows. Fetch the row again after a flip,
  // since the memory changes hands.
  static uint32_t* row(DisplaySurface* surface, int y) {
    uint8_t* pixels = nullptr;
    int pitch = 0;
    EXPECT_EQ(lockSurface(surface, &pixels, &pitch), kDisplayOk);
    EXPECT_EQ(unlockSurface(surface), kDisplayOk);
    // The pitch counts bytes, so the offset is added before the cast to pixels: with a pitch of
    // 16, row 2 starts 32 bytes in, not 32 pixels.
    return reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(y) * pitch);
  }

  DisplayDevice* device = nullptr;
  std::vector<DisplaySurface*> made;
};

TEST_F(DisplayServices, CopyRefusesRectanglesOutsideEitherSurface) {
  DisplaySurface* source = make(10, 10);
  DisplaySurface* destination = make(20, 20);
  fillSurface(source, 7);
  fillSurface(destination, 1);
  // The limits are exact: a 10-wide copy at x = 10 ends at 20 and fits, at x = 11 it ends at 21
  // and is refused. Empty rectangles (left equal to right) and inverted ones are refused as well.
  // The INT32 rows have widths or end positions that overflow 32 signed bits, so bounds worked out
  // in plain int could wrap round and pass.
  const struct {
    int x, y;
    DisplayRect rect;
    DisplayResult result;
  } cases[] = {
      {0, 0, {0, 0, 10, 10}, kDisplayOk},
      {10, 10, {0, 0, 10, 10}, kDisplayOk},
      {11, 10, {0, 0, 10, 10}, kInvalidRect},
      {10, 11, {0, 0, 10, 10}, kInvalidRect},
      {-1, 0, {0, 0, 10, 10}, kInvalidRect},
      {0, -1, {0, 0, 10, 10}, kInvalidRect},
      {0, 0, {0, 0, 11, 10}, kInvalidRect},
      {0, 0, {0, 0, 10, 11}, kInvalidRect},
      {0, 0, {-1, 0, 5, 5}, kInvalidRect},
      {0, 0, {0, -1, 5, 5}, kInvalidRect},
      {0, 0, {5, 0, 5, 5}, kInvalidRect},
      {0, 0, {6, 0, 5, 5}, kInvalidRect},
      {0, 0, {0, 5, 5, 4}, kInvalidRect},
      {0, 0, {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, kInvalidRect},
      {INT32_MAX, INT32_MAX, {0, 0, 10, 10}, kInvalidRect},
  };
  for (const auto& c : cases) {
    // Filled anew each round, since an accepted case leaves 7s that would fail the check after the
    // next refused one.
    fillSurface(destination, 1);
    // The copy made by rows refuses the same, copying nothing.
    RowsCopy byRows;
    EXPECT_EQ(beginRowsCopy(destination, c.x, c.y, source, c.rect, false, &byRows), c.result)
        << c.x << "," << c.y << " " << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom;
    EXPECT_EQ(copyRect(destination, c.x, c.y, source, c.rect, false), c.result)
        << c.x << "," << c.y << " " << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom;
    // A refusal must leave all 400 destination pixels at 1; a copy clipped to the part that fits
    // would show up here.
    if (c.result != kDisplayOk) {
      for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) ASSERT_EQ(row(destination, y)[x], 1u);
      }
    }
  }
}

TEST_F(DisplayServices, ColorKeyRangeIsInclusiveAndComparesColourBitsOnly) {
  DisplaySurface* source = make(6, 1);
  DisplaySurface* destination = make(6, 1);
  // Around the key 0x10 to 0x20: just below, the low end, inside, the high end, just above, and
  // the inside value again with its top byte set.
  const uint32_t values[6] = {0x09, 0x10, 0x15, 0x20, 0x21, 0xFF000015};
  std::memcpy(row(source, 0), values, sizeof values);
  ASSERT_EQ(setSourceColorKey(source, 0x10, 0x20), kDisplayOk);
  // 0xAA is not among the source values, so a pixel still holding it was skipped rather than
  // copied.
  fillSurface(destination, 0xAA);
  ASSERT_EQ(copyRect(destination, 0, 0, source, DisplayRect{0, 0, 6, 1}, true), kDisplayOk);
  const uint32_t expected[6] = {0x09, 0xAA, 0xAA, 0xAA, 0x21, 0xAA};  // the unused top byte is not colour
  for (int x = 0; x < 6; ++x) EXPECT_EQ(row(destination, 0)[x], expected[x]) << x;

  // Without a key set, the keyed copy copies everything.
  DisplaySurface* plain = make(6, 1);
  std::memcpy(row(plain, 0), values, sizeof values);
  // The keyed flag alone skips nothing; the key belongs to the source surface. The last pixel also
  // shows that the top byte is copied, though it plays no part in the key comparison.
  ASSERT_EQ(copyRect(destination, 0, 0, plain, DisplayRect{0, 0, 6, 1}, true), kDisplayOk);
  for (int x = 0; x < 6; ++x) EXPECT_EQ(row(destination, 0)[x], values[x]) << x;
}

TEST_F(DisplayServices, ACopyMadeRowsAtATimeWritesWhatOneCopyWrites) {
  DisplaySurface* source = make(13, 9);
  // The pattern gives the values 0x00 to 0xA0 in steps of 0x10, and the key below takes out 0x20
  // to 0x50. Inside the copied rectangle, x = 2, y = 2 gives 24 % 11 = 2, so 0x20 and skipped; x =
  // 1, y = 2 gives 17 % 11 = 6, so 0x60 and copied.
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 13; ++x) row(source, y)[x] = static_cast<uint32_t>((x * 7 + y * 5) % 11) << 4;
  ASSERT_EQ(setSourceColorKey(source, 0x20, 0x50), kDisplayOk);
  const DisplayRect rect{1, 2, 12, 8};  // 11 x 6 onto (4, 5)
  for (bool keyed : {false, true}) {
    SCOPED_TRACE(keyed ? "keyed" : "not keyed");
    DisplaySurface* once = make(20, 16);
    DisplaySurface* byRows = make(20, 16);
    fillSurface(once, 0xAA);
    fillSurface(byRows, 0xAA);
    // The single copy is the reference; the banded one has to match it pixel for pixel, background
    // included.
    ASSERT_EQ(copyRect(once, 4, 5, source, rect, keyed), kDisplayOk);
    RowsCopy copy;
    ASSERT_EQ(beginRowsCopy(byRows, 4, 5, source, rect, keyed, &copy), kDisplayOk);
    // Uneven bands of destination rows, last first, some reaching past the
    // copy's rows or lying wholly outside them.
    const int bands[][2] = {{9, 16}, {8, 9}, {0, 6}, {6, 8}, {14, 30}, {-3, 0}};
    // Bands are half-open and in destination rows. Cut to the copy's rows 5 to 10 they give 9 and
    // 10, then 8, then 5, then 6 and 7, then nothing twice, so each row is written exactly once.
    for (const auto& band : bands) copyRowsOf(copy, band[0], band[1]);
    // Declared after the bands are written but before the copy ends, so the expectations below
    // depend on the end of the copy taking its rows out. The call records a claim only: these rows
    // really hold 0xAA and copied pixels.
    setKnownZeroRows(byRows, 0, 16);
    endRowsCopy(copy);
    // The rows it wrote, 5 to 10, no longer count as 0: the larger part of
    // the others does. (Reading the pixels below locks, which ends that.)
    EXPECT_EQ(knownZeroRows(byRows).top, 0);
    // The bottom is exclusive. Rows 0 to 4 and 11 to 15 are five each, and on this tie the upper
    // part is the one kept.
    EXPECT_EQ(knownZeroRows(byRows).bottom, 5);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 20; ++x) ASSERT_EQ(row(byRows, y)[x], row(once, y)[x]) << x << "," << y;
  }
  // A present, and rows of one surface that may overlap, are copyRect's.
  SurfaceRequest request;
  request.primary = true;
  DisplaySurface* primary = nullptr;
  ASSERT_EQ(createSurface(device, request, &primary), kDisplayOk);
  made.push_back(primary);
  RowsCopy copy;
  // The 13 x 9 source would fit the 32 x 16 primary, so the refusal comes from the kind of
  // destination and not from its bounds.
  EXPECT_EQ(beginRowsCopy(primary, 0, 0, source, DisplayRect{0, 0, 13, 9}, false, &copy), kInvalidRect);
  EXPECT_EQ(beginRowsCopy(source, 0, 0, source, DisplayRect{0, 0, 4, 4}, false, &copy), kInvalidRect);
}

TEST_F(DisplayServices, FlipChainSwapsMemoryAndBelongsToItsPrimary) {
  SurfaceRequest request;
  request.primary = true;
  request.backBufferCount = 1;
  // Kept out of the fixture's list because the test releases this primary itself.
  DisplaySurface* primary = nullptr;
  ASSERT_EQ(createSurface(device, request, &primary), kDisplayOk);
  DisplaySurface* second = nullptr;
  EXPECT_EQ(createSurface(device, request, &second), kDisplayFailed);  // one primary at a time
  DisplaySurface* back = nullptr;
  ASSERT_EQ(getAttachedBackBuffer(primary, &back), kDisplayOk);
  ASSERT_NE(back, nullptr);
  fillSurface(primary, 1);
  fillSurface(back, 2);
  ASSERT_EQ(flipSurface(primary, true), kDisplayOk);
  // The two handles stay the same while the memory behind them is exchanged, so each now reads the
  // other's fill.
  EXPECT_EQ(row(primary, 3)[5], 2u);
  EXPECT_EQ(row(back, 3)[5], 1u);
  // Addresses are compared, not contents: the presented frame is the primary's current memory
  // itself, not a copy of it.
  EXPECT_EQ(headless::presentedFrame().pixels, reinterpret_cast<const uint8_t*>(row(primary, 0)));

  // Locked or holding a context: no flip.
  uint8_t* pixels = nullptr;
  int pitch = 0;
  ASSERT_EQ(lockSurface(back, &pixels, &pitch), kDisplayOk);
  EXPECT_NE(flipSurface(primary, true), kDisplayOk);
  EXPECT_EQ(unlockSurface(back), kDisplayOk);
  DeviceContext* context = nullptr;
  ASSERT_EQ(getDeviceContext(primary, &context), kDisplayOk);
  EXPECT_NE(flipSurface(primary, false), kDisplayOk);
  EXPECT_EQ(releaseDeviceContext(primary, context), kDisplayOk);
  EXPECT_EQ(flipSurface(back, false), kDisplayFailed);  // only a primary flips

  // The back buffer goes with its primary; releasing it alone does nothing.
  releaseSurface(back);
  // A fill that still succeeds proves that the back buffer outlived its own release.
  EXPECT_EQ(fillSurface(back, 3), kDisplayOk);
  const int64_t inUse = headless::videoMemoryInUse();
  releaseSurface(primary);
  // Releasing the primary gives back both buffers: 2 * 32 * 16 * 4 = 4096 bytes.
  EXPECT_EQ(headless::videoMemoryInUse(), inUse - 2 * 32 * 16 * 4);
  // With the first primary gone, the limit of one no longer stands in the way. This one is left to
  // TearDown.
  EXPECT_EQ(createSurface(device, request, &primary), kDisplayOk);
  made.push_back(primary);
}

TEST_F(DisplayServices, RowsKnownToHoldZeroShrinkWithEveryWriteIntoThem) {
  // A 32 x 64 surface whose rows 0..47 were left 0 by a pass, then one
  // write; the rows known to hold 0 afterwards.
  DisplaySurface* source = make(32, 4);
  DeviceContext* context = nullptr;
  struct Case {
    const char* write;
    // A plain function pointer only takes lambdas without captures, so the surface, the source and
    // the context are all handed in.
    void (*apply)(DisplaySurface* surface, DisplaySurface* source, DeviceContext** context);
    ZeroRows after;
  };
  // The ranges are half-open, and only one range is kept per surface. A write onto rows 40 and 41
  // splits 0 to 47 into 40 rows above and 6 below, and the larger part stays. The refused copy
  // would end at row 62 + 4 = 66 of 64, so it writes nothing and changes nothing.
  const Case cases[] = {
      {"nothing", [](DisplaySurface*, DisplaySurface*, DeviceContext**) {}, {0, 48}},
      {"a lock", [](DisplaySurface* s, DisplaySurface*, DeviceContext**) { row(s, 0); }, {0, 0}},
      {"a fill with 0", [](DisplaySurface* s, DisplaySurface*, DeviceContext**) { fillSurface(s, 0); }, {0, 64}},
      {"a fill with 7", [](DisplaySurface* s, DisplaySurface*, DeviceContext**) { fillSurface(s, 7); }, {0, 0}},
      {"a copy onto rows 0..3",
       [](DisplaySurface* s, DisplaySurface* from, DeviceContext**) { copyRect(s, 0, 0, from, {0, 0, 32, 4}, false); },
       {4, 48}},
      {"a copy onto rows 40..41",
       [](DisplaySurface* s, DisplaySurface* from, DeviceContext**) { copyRect(s, 3, 40, from, {0, 0, 8, 2}, false); },
       {0, 40}},
      {"a copy below them",
       [](DisplaySurface* s, DisplaySurface* from, DeviceContext**) { copyRect(s, 0, 48, from, {0, 0, 32, 4}, false); },
       {0, 48}},
      {"a refused copy",
       [](DisplaySurface* s, DisplaySurface* from, DeviceContext**) { copyRect(s, 0, 62, from, {0, 0, 32, 4}, false); },
       {0, 48}},
      {"text at the top",
       [](DisplaySurface* s, DisplaySurface*, DeviceContext** dc) {
         ASSERT_EQ(getDeviceContext(s, dc), kDisplayOk);
         textOut(*dc, 0, 0, "|", 1);
         ASSERT_EQ(releaseDeviceContext(s, *dc), kDisplayOk);
       },
       {-1, 48}},  // from the first row below the glyph
      {"lost and restored",
       [](DisplaySurface* s, DisplaySurface*, DeviceContext**) {
         // This loses the shared source too, and only the surface under test is restored. The case
         // therefore has to stay last, or later copies would find their source lost.
         headless::loseAllSurfaces();
         restoreSurface(s);
       },
       {0, 0}},
  };
  for (const Case& c : cases) {
    // A fresh surface for each case, so no write carries over into the next one.
    DisplaySurface* surface = make(32, 64);
    setKnownZeroRows(surface, 0, 48);
    c.apply(surface, source, &context);
    // Read before anything calls row(), whose lock would empty the range.
    const ZeroRows after = knownZeroRows(surface);
    // A top of -1 marks a row that depends on the height of the glyph, so the test asks only that
    // some rows at the top were dropped.
    if (c.after.top < 0) {
      EXPECT_GT(after.top, 0) << c.write;
      EXPECT_EQ(after.bottom, c.after.bottom) << c.write;
    } else {
      EXPECT_EQ(after.top, c.after.top) << c.write;
      EXPECT_EQ(after.bottom, c.after.bottom) << c.write;
    }
  }

  // A flip carries the rows with the memory; the caller's memory has none.
  SurfaceRequest request;
  request.primary = true;
  request.backBufferCount = 1;
  DisplaySurface* primary = nullptr;
  ASSERT_EQ(createSurface(device, request, &primary), kDisplayOk);
  made.push_back(primary);
  DisplaySurface* back = nullptr;
  ASSERT_EQ(getAttachedBackBuffer(primary, &back), kDisplayOk);
  setKnownZeroRows(back, 2, 5);
  ASSERT_EQ(flipSurface(primary, false), kDisplayOk);
  EXPECT_EQ(knownZeroRows(primary).bottom, 5);
  // The back buffer now holds the primary's former memory, for which nothing was declared.
  EXPECT_EQ(knownZeroRows(back).bottom, 0);
  std::vector<uint32_t> buffer(32 * 16, 0);
  SurfaceRequest user;
  user.width = 32;
  user.height = 16;
  user.memory = SurfaceMemory::kUser;
  user.userPixels = reinterpret_cast<uint8_t*>(buffer.data());
  user.userPitch = 32 * 4;
  DisplaySurface* mine = nullptr;
  ASSERT_EQ(createSurface(device, user, &mine), kDisplayOk);
  made.push_back(mine);
  fillSurface(mine, 0);
  // Neither the fill with 0 nor this declaration sticks: the caller can write to its buffer at any
  // moment without a call the surface would notice.
  setKnownZeroRows(mine, 0, 16);
  EXPECT_EQ(knownZeroRows(mine).bottom, 0);
}

TEST_F(DisplayServices, PrimaryNeedsAModeAndFitsTheBudget) {
  SurfaceRequest request;
  request.primary = true;
  // The fixture's device already has a mode, so a second one is needed to see the refusal without
  // it.
  DisplayDevice* fresh = nullptr;
  ASSERT_EQ(createDisplayDevice(nullptr, &fresh), kDisplayOk);
  DisplaySurface* surface = nullptr;
  EXPECT_EQ(createSurface(fresh, request, &surface), kDisplayFailed);
  EXPECT_EQ(surface, nullptr);
  ASSERT_EQ(setDisplayMode(fresh, 64, 64, 32), kDisplayOk);
  // One byte short of two buffers: 64 * 64 * 4 * 2 - 1 = 32767. The first buffer alone would fit,
  // so the check for 0 bytes in use shows that a failed chain leaves nothing charged.
  headless::setVideoMemoryBudget(64 * 64 * 4 * 2 - 1);
  request.backBufferCount = 1;
  EXPECT_EQ(createSurface(fresh, request, &surface), kOutOfVideoMemory);
  EXPECT_EQ(headless::videoMemoryInUse(), 0);
  // A budget of -1 lets the very same request through.
  headless::setVideoMemoryBudget(-1);
  ASSERT_EQ(createSurface(fresh, request, &surface), kDisplayOk);
  releaseDisplayDevice(fresh);  // the surface keeps the device's state alive
  EXPECT_EQ(fillSurface(surface, 5), kDisplayOk);
  // Released by hand, since the surface never joined the fixture's list.
  releaseSurface(surface);
}

TEST_F(DisplayServices, ModesOfTheHeadlessDisplay) {
  const struct {
    int bits;
    headless::SixteenBitFormat sixteen;
    DisplayResult result;
    uint32_t greenMask;
  } cases[] = {
      {32, headless::SixteenBitFormat::k565, kDisplayOk, 0xFF00},
      {16, headless::SixteenBitFormat::k565, kDisplayOk, 0x07E0},
      {16, headless::SixteenBitFormat::k555, kDisplayOk, 0x03E0},
      {24, headless::SixteenBitFormat::k565, kDisplayFailed, 0},
      {8, headless::SixteenBitFormat::k565, kDisplayFailed, 0},
  };
  for (const auto& c : cases) {
    // Set before the mode, because the 16-bit layout shows in the surfaces made under that mode:
    // green has six bits in 0x07E0 and five in 0x03E0. At 32 bits it makes no difference.
    headless::setSixteenBitFormat(c.sixteen);
    EXPECT_EQ(setDisplayMode(device, 8, 8, c.bits), c.result) << c.bits;
    if (c.result != kDisplayOk) continue;
    // The request names no pixel format, so the surface takes that of the current mode.
    DisplaySurface* surface = make(3, 2);
    PixelFormatDesc format;
    ASSERT_EQ(getSurfacePixelFormat(surface, &format), kDisplayOk);
    EXPECT_EQ(format.rgbBitCount, uint32_t(c.bits));
    EXPECT_EQ(format.greenMask, c.greenMask);
  }
  EXPECT_EQ(setDisplayMode(device, 0, 8, 32), kDisplayFailed);
  EXPECT_EQ(setDisplayMode(device, 8, -8, 32), kDisplayFailed);
}

TEST_F(DisplayServices, RequestsThatCannotBeMet) {
  const auto attempt = [this](SurfaceRequest request) {
    // Starts as a pointer that is not null and is never followed, so the check below proves that a
    // failed creation writes null into it.
    DisplaySurface* surface = reinterpret_cast<DisplaySurface*>(1);
    const DisplayResult result = createSurface(device, request, &surface);
    EXPECT_EQ(surface, nullptr);
    return result;
  };
  SurfaceRequest request;
  request.width = 0;
  request.height = 4;
  EXPECT_EQ(attempt(request), kDisplayFailed);
  // Each step mends the previous reason for refusal, so that just the new one is left to be
  // tested.
  request.width = 4;
  request.memory = SurfaceMemory::kUser;  // user memory without a buffer
  EXPECT_EQ(attempt(request), kDisplayFailed);
  uint8_t buffer[64];
  request.userPixels = buffer;
  // A row of 4 pixels at 4 bytes needs 16, one more than this.
  request.userPitch = 15;  // shorter than a row
  EXPECT_EQ(attempt(request), kDisplayFailed);
  PixelFormatDesc palette;
  palette.rgbBitCount = 8;
  request.memory = SurfaceMemory::kSystem;
  request.texture = true;
  request.pixelFormat = &palette;
  EXPECT_EQ(attempt(request), kDisplayFailed);
  // With neither a device nor a place for the result, the call has to fail without writing through
  // the null pointer.
  EXPECT_EQ(createSurface(nullptr, SurfaceRequest{}, nullptr), kDisplayFailed);
  Direct3D* direct3D = reinterpret_cast<Direct3D*>(1);
  EXPECT_NE(queryDirect3D(device, &direct3D), kDisplayOk);
  EXPECT_EQ(direct3D, nullptr);
}

TEST_F(DisplayServices, UserMemoryIsTheCallersBuffer) {
  std::vector<uint32_t> buffer(4 * 3, 0);
  SurfaceRequest request;
  request.width = 3;
  request.height = 3;
  request.memory = SurfaceMemory::kUser;
  request.userPixels = reinterpret_cast<uint8_t*>(buffer.data());
  // 16 bytes are 4 pixels for a surface 3 wide, so the fourth value of each row in the buffer is
  // padding.
  request.userPitch = 16;
  DisplaySurface* surface = nullptr;
  ASSERT_EQ(createSurface(device, request, &surface), kDisplayOk);
  made.push_back(surface);
  ASSERT_EQ(fillSurface(surface, 9), kDisplayOk);
  const std::vector<uint32_t> expected = {9, 9, 9, 0, 9, 9, 9, 0, 9, 9, 9, 0};  // padding untouched
  EXPECT_EQ(buffer, expected);
}

TEST_F(DisplayServices, LocksAndContextsAreSingle) {
  DisplaySurface* surface = make(4, 4);
  uint8_t* pixels = nullptr;
  int pitch = 0;
  ASSERT_EQ(lockSurface(surface, &pixels, &pitch), kDisplayOk);
  EXPECT_EQ(pitch, 16);
  // The refused second lock leaves the first in force, which is why exactly one unlock succeeds
  // afterwards.
  EXPECT_EQ(lockSurface(surface, &pixels, &pitch), kDisplayFailed);
  EXPECT_EQ(unlockSurface(surface), kDisplayOk);
  EXPECT_EQ(unlockSurface(surface), kDisplayFailed);

  DeviceContext* context = nullptr;
  ASSERT_EQ(getDeviceContext(surface, &context), kDisplayOk);
  // A separate variable, so the refused request cannot disturb the context that is released below.
  DeviceContext* again = nullptr;
  EXPECT_EQ(getDeviceContext(surface, &again), kDisplayFailed);
  EXPECT_EQ(releaseDeviceContext(surface, context), kDisplayOk);
  EXPECT_EQ(releaseDeviceContext(surface, context), kDisplayFailed);
  EXPECT_FALSE(textOut(context, 0, 0, "a", 1));  // a released context draws nothing
  EXPECT_FALSE(textOut(nullptr, 0, 0, "a", 1));
}

TEST_F(DisplayServices, OpaqueTextHasAWhiteBox) {
  DisplaySurface* surface = make(40, 20);
  fillSurface(surface, 0);
  DeviceContext* context = nullptr;
  ASSERT_EQ(getDeviceContext(surface, &context), kDisplayOk);
  // Text colours keep red in the low byte, while the surface's pixels keep it in bits 16 to 23:
  // 0x000000FF here is counted as 0x00FF0000 below.
  setTextColor(context, 0x000000FF);
  ASSERT_TRUE(textOut(context, 2, 2, "i", 1));
  int white = 0;
  int red = 0;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 40; ++x) {
      // The lock inside row() is taken while the context is still held; unlike a flip, a lock is
      // not refused for that.
      const uint32_t value = row(surface, y)[x];
      white += value == 0x00FFFFFF;
      red += value == 0x00FF0000;
    }
  }
  EXPECT_GT(white, 0);
  EXPECT_GT(red, 0);
  // The text starts at y = 2, so the row just above its box must keep the fill.
  EXPECT_EQ(row(surface, 1)[2], 0u);
  releaseDeviceContext(surface, context);
}

TEST_F(DisplayServices, LostSurfacesAnswerLostUntilRestored) {
  DisplaySurface* first = make(4, 4);
  DisplaySurface* second = make(4, 4);
  headless::loseAllSurfaces();
  uint8_t* pixels = nullptr;
  int pitch = 0;
  EXPECT_EQ(lockSurface(first, &pixels, &pitch), kSurfaceLost);
  EXPECT_EQ(fillSurface(second, 0), kSurfaceLost);
  EXPECT_EQ(copyRect(first, 0, 0, second, DisplayRect{0, 0, 4, 4}, false), kSurfaceLost);
  EXPECT_EQ(restoreSurface(first), kDisplayOk);
  EXPECT_EQ(fillSurface(first, 0), kDisplayOk);
  // Restoring one surface does nothing for the other.
  EXPECT_EQ(fillSurface(second, 0), kSurfaceLost);
  EXPECT_EQ(restoreAllSurfaces(device), kDisplayOk);
  EXPECT_EQ(fillSurface(second, 0), kDisplayOk);

  headless::setSurfacesLostForGood(true);
  EXPECT_EQ(restoreAllSurfaces(device), kSurfaceLost);
  // This surface was restored above, yet it answers lost while the switch is on; once the switch
  // is off, it works again without another restore.
  EXPECT_EQ(fillSurface(first, 0), kSurfaceLost);
  headless::setSurfacesLostForGood(false);
  EXPECT_EQ(fillSurface(first, 0), kDisplayOk);
}

TEST_F(DisplayServices, InjectedFaultsFailOncePerRequest) {
  DisplaySurface* surface = make(4, 4);
  EXPECT_FALSE(headless::failNext("no such operation"));
  EXPECT_FALSE(headless::failNext(nullptr));
  // Both names apply to fillSurface, and each request uses up one call: two fills fail and the
  // third succeeds.
  ASSERT_TRUE(headless::failNext("clear"));
  ASSERT_TRUE(headless::failNext("fill"));
  EXPECT_EQ(fillSurface(surface, 0), kDisplayFailed);
  EXPECT_EQ(fillSurface(surface, 0), kDisplayFailed);
  EXPECT_EQ(fillSurface(surface, 0), kDisplayOk);
  ASSERT_TRUE(headless::failNext("lock"));
  headless::clearFailures();
  uint8_t* pixels = nullptr;
  int pitch = 0;
  EXPECT_EQ(lockSurface(surface, &pixels, &pitch), kDisplayOk);
  // The counts rely on this test not calling row(), which locks. Of the three fills only the one
  // that succeeded is counted.
  EXPECT_EQ(headless::lockCount(), 1u);
  EXPECT_EQ(headless::fillCount(), 1u);
  headless::resetDisplay();
  EXPECT_EQ(headless::lockCount(), 0u);
}

}  // namespace
