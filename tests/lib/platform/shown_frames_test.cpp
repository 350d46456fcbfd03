// Flip chains in memory the display shows as it is, on the headless back
// end that offers such frames: the back buffer is drawn in a frame the
// display shows, a present (by flip, or by a copy of the whole back buffer)
// shows that very memory and gives the back buffer the frame the display
// read longest ago, once it may be written; nothing is copied. Copies that
// are not a whole present still copy. Without shown frames, a back end may
// let a present by copy swap memory instead; and copies onto the visible
// surface come out the same whatever slices they are cut into.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "lib/platform/headless/headless_display.h"
#include "lib/platform/i_display.h"
#include "lib/platform/i_slices.h"

namespace {

using namespace platform;

class ShownFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::resetDisplay();
    ASSERT_EQ(createDisplayDevice(nullptr, &device), kDisplayOk);
    ASSERT_EQ(setCooperativeLevel(device, nullptr), kDisplayOk);
    ASSERT_EQ(setDisplayMode(device, 40, 12, 32), kDisplayOk);
  }
  void TearDown() override {
    if (primary != nullptr) releaseSurface(primary);
    releaseDisplayDevice(device);
    headless::resetDisplay();
  }

  void makeChain() {
    SurfaceRequest request;
    request.primary = true;
    request.backBufferCount = 1;
    ASSERT_EQ(createSurface(device, request, &primary), kDisplayOk);
    ASSERT_EQ(getAttachedBackBuffer(primary, &back), kDisplayOk);
  }

  // The memory a lock of the surface gives, with its pitch.
  static uint8_t* memoryOf(DisplaySurface* surface, int* pitch = nullptr) {
    uint8_t* pixels = nullptr;
    int rowBytes = 0;
    EXPECT_EQ(lockSurface(surface, &pixels, &rowBytes), kDisplayOk);
    EXPECT_EQ(unlockSurface(surface), kDisplayOk);
    if (pitch != nullptr) *pitch = rowBytes;
    return pixels;
  }

  // Draws value into every pixel of the back buffer, as a frame would.
  void draw(uint32_t value) {
    uint8_t* pixels = nullptr;
    int pitch = 0;
    ASSERT_EQ(lockSurface(back, &pixels, &pitch), kDisplayOk);
    for (int y = 0; y < 12; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(y) * pitch);
      for (int x = 0; x < 40; ++x) row[x] = value;
    }
    ASSERT_EQ(unlockSurface(back), kDisplayOk);
  }

  DisplayResult presentByCopy() { return copyRect(primary, 0, 0, back, DisplayRect{0, 0, 40, 12}, false); }

  static uint32_t pixelOf(const headless::PresentedFrame& frame, int x, int y) {
    uint32_t value = 0;
    std::memcpy(&value, frame.pixels + static_cast<size_t>(y) * frame.pitch + static_cast<size_t>(x) * 4, 4);
    return value;
  }

  DisplayDevice* device = nullptr;
  DisplaySurface* primary = nullptr;
  DisplaySurface* back = nullptr;
};

TEST_F(ShownFrames, APresentShowsTheMemoryTheFrameWasDrawnIn) {
  headless::setShownFrames(3);
  makeChain();
  int pitch = 0;
  const uint8_t* first = memoryOf(back, &pitch);
  EXPECT_EQ(pitch, 192);  // the back end's rows, not the services' own 160 bytes
  struct Present {
    const char* how;
    bool flip;
  };
  const Present presents[] = {{"copy", false}, {"flip", true}, {"copy", false}, {"flip", true}, {"copy", false}};
  std::set<const uint8_t*> frames;
  uint32_t value = 0x10;
  for (const Present& present : presents) {
    SCOPED_TRACE(present.how);
    const uint8_t* drawnIn = memoryOf(back);
    frames.insert(drawnIn);
    draw(++value);
    const uint64_t copied = headless::copyPresentCount();
    const uint64_t flips = headless::flipCount();
    ASSERT_EQ(present.flip ? flipSurface(primary, false) : presentByCopy(), kDisplayOk);
    // Shown where it was drawn: the visible surface is that memory.
    const headless::PresentedFrame shown = headless::presentedFrame();
    EXPECT_EQ(shown.pixels, drawnIn);
    EXPECT_EQ(pixelOf(shown, 39, 11), value);
    EXPECT_EQ(headless::copyPresentCount(), copied + (present.flip ? 0 : 1));
    EXPECT_EQ(headless::flipCount(), flips + (present.flip ? 1 : 0));
    EXPECT_EQ(headless::lastPresentWasFlip(), present.flip);
    // The back buffer's new frame is neither the shown one nor the one
    // shown before it, and it was waited for before anyone may write it.
    const uint8_t* next = memoryOf(back);
    EXPECT_NE(next, drawnIn);
    EXPECT_EQ(headless::lastAwaitedFrame(), next);
  }
  EXPECT_EQ(frames.size(), 3u);
  EXPECT_TRUE(frames.count(first) == 1);
  EXPECT_EQ(headless::copyBySwapCount(), 3u);
  EXPECT_EQ(headless::awaitWritableCount(), 5u);
}

TEST_F(ShownFrames, TheRowsKnownToHoldZeroStayWithTheirFrame) {
  headless::setShownFrames(3);
  makeChain();
  // Frame A says rows 0..4 hold 0, frame B rows 0..2; C says nothing.
  setKnownZeroRows(back, 0, 4);
  ASSERT_EQ(presentByCopy(), kDisplayOk);
  EXPECT_EQ(knownZeroRows(primary).bottom, 4);
  setKnownZeroRows(back, 0, 2);
  ASSERT_EQ(flipSurface(primary, false), kDisplayOk);
  EXPECT_EQ(knownZeroRows(back).bottom, 0);  // C
  ASSERT_EQ(presentByCopy(), kDisplayOk);
  // A is back, with what was known of it when it was shown.
  EXPECT_EQ(knownZeroRows(back).bottom, 4);
  ASSERT_EQ(presentByCopy(), kDisplayOk);
  EXPECT_EQ(knownZeroRows(back).bottom, 2);
  // A lost surface knows no rows, in any frame of the chain.
  headless::loseAllSurfaces();
  ASSERT_EQ(restoreAllSurfaces(device), kDisplayOk);
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(presentByCopy(), kDisplayOk);
    EXPECT_EQ(knownZeroRows(back).bottom, 0);
  }
}

// What is not a whole present is copied, into the frame the primary holds,
// and the chain does not turn.
TEST_F(ShownFrames, OtherCopiesOntoTheVisibleSurfaceStillCopy) {
  headless::setShownFrames(3);
  makeChain();
  DisplaySurface* other = nullptr;
  SurfaceRequest request;
  request.width = 40;
  request.height = 12;
  ASSERT_EQ(createSurface(device, request, &other), kDisplayOk);
  ASSERT_EQ(fillSurface(other, 0x55), kDisplayOk);
  ASSERT_EQ(setSourceColorKey(back, 0x77, 0x77), kDisplayOk);
  draw(0x66);
  const uint8_t* visible = memoryOf(primary);
  const uint8_t* drawn = memoryOf(back);
  struct Copy {
    const char* what;
    DisplaySurface* source;
    int x;
    DisplayRect rect;
    bool keyed;
    uint32_t expected;
  };
  const Copy copies[] = {
      {"part of the back buffer", back, 0, {0, 0, 40, 11}, false, 0x66},
      {"the back buffer moved right", back, 1, {0, 0, 39, 12}, false, 0x66},
      {"another surface", other, 0, {0, 0, 40, 12}, false, 0x55},
      {"the back buffer through its colour key", back, 0, {0, 0, 40, 12}, true, 0x66},
  };
  for (const Copy& copy : copies) {
    SCOPED_TRACE(copy.what);
    ASSERT_EQ(copyRect(primary, copy.x, 0, copy.source, copy.rect, copy.keyed), kDisplayOk);
    EXPECT_EQ(memoryOf(primary), visible);
    EXPECT_EQ(memoryOf(back), drawn);
    EXPECT_EQ(pixelOf(headless::presentedFrame(), 5, 5), copy.expected);
  }
  EXPECT_EQ(headless::copyBySwapCount(), 0u);
  // A back buffer that is locked keeps its memory: the present copies.
  uint8_t* pixels = nullptr;
  int pitch = 0;
  ASSERT_EQ(lockSurface(back, &pixels, &pitch), kDisplayOk);
  ASSERT_EQ(presentByCopy(), kDisplayOk);
  EXPECT_EQ(memoryOf(primary), visible);
  ASSERT_EQ(unlockSurface(back), kDisplayOk);
  EXPECT_EQ(headless::copyBySwapCount(), 0u);
  releaseSurface(other);
}

// Without shown frames the chain has memory of its own: a present by copy
// copies unless the back end lets it swap, as a flip does.
TEST_F(ShownFrames, APresentByCopyMaySwapPlainMemory) {
  for (const bool bySwap : {false, true}) {
    SCOPED_TRACE(bySwap ? "by swap" : "by copy");
    headless::setPresentCopyBySwap(bySwap);
    makeChain();
    int pitch = 0;
    const uint8_t* drawnIn = memoryOf(back, &pitch);
    EXPECT_EQ(pitch, 160);
    const uint8_t* visible = memoryOf(primary);
    draw(0x42);
    setKnownZeroRows(back, 0, 3);
    ASSERT_EQ(presentByCopy(), kDisplayOk);
    EXPECT_EQ(pixelOf(headless::presentedFrame(), 0, 0), 0x42u);
    EXPECT_EQ(headless::presentedFrame().pixels, bySwap ? drawnIn : visible);
    EXPECT_EQ(memoryOf(back), bySwap ? visible : drawnIn);
    EXPECT_EQ(headless::copyBySwapCount(), bySwap ? 1u : 0u);
    EXPECT_EQ(headless::awaitWritableCount(), 0u);
    releaseSurface(primary);
    primary = nullptr;
    headless::resetDisplay();
  }
}

// Runs the slices backwards, one row at a time, and counts them.
class BackwardSlices final : public SliceRunner {
 public:
  void run(int items, int /*grain*/, SliceWork work, void* context) override {
    for (int row = items - 1; row >= 0; --row) {
      work(context, row, row + 1);
      ++slices;
    }
  }
  int slices = 0;
};

// A large copy onto the visible surface is cut into slices; the picture is
// the one copied whole.
TEST_F(ShownFrames, SlicedCopiesShowWhatAWholeCopyShows) {
  ASSERT_EQ(setDisplayMode(device, 640, 480, 32), kDisplayOk);
  makeChain();
  std::vector<uint32_t> expected(640 * 480);
  uint8_t* pixels = nullptr;
  int pitch = 0;
  ASSERT_EQ(lockSurface(back, &pixels, &pitch), kDisplayOk);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const uint32_t value = static_cast<uint32_t>(y * 7919 + x * 104729) & 0xFFFFFFu;
      reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(y) * pitch)[x] = value;
      expected[static_cast<size_t>(y) * 640 + x] = value;
    }
  }
  ASSERT_EQ(unlockSurface(back), kDisplayOk);
  BackwardSlices runner;
  setSliceRunner(&runner);
  const DisplayResult result = copyRect(primary, 0, 0, back, DisplayRect{0, 0, 640, 480}, false);
  setSliceRunner(nullptr);
  ASSERT_EQ(result, kDisplayOk);
  EXPECT_EQ(runner.slices, 480);
  const headless::PresentedFrame shown = headless::presentedFrame();
  for (int y = 0; y < 480; ++y) {
    ASSERT_EQ(std::memcmp(shown.pixels + static_cast<size_t>(y) * shown.pitch, &expected[static_cast<size_t>(y) * 640],
                          640 * 4),
              0)
        << "row " << y;
  }
}

}  // namespace
