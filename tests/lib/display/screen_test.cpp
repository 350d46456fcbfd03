// KRVScreen: set-up and its failure messages, repeated set-ups, present by
// copy and by flip, restore of lost surfaces and the frame-rate counter.
#include "tests/lib/display/display_fixture.h"

namespace {

using platform::headless::failNext;

class ScreenTest : public DisplayTest {};

TEST_F(ScreenTest, SetModeMakesAFlipChainInTheDisplayFormat) {
  setMode(640, 480, 32);
  ASSERT_NE(screen.primary, nullptr);
  ASSERT_NE(screen.back, nullptr);
  EXPECT_EQ(screen.width, 640);
  EXPECT_EQ(screen.height, 480);
  EXPECT_EQ(screen.bitsPerPixel, 32);
  EXPECT_EQ(screen.flags, 0);
  EXPECT_EQ(screen.primary->type, KRVST_VIDEOMEMORY);
  EXPECT_EQ(screen.back->type, KRVST_VIDEOMEMORY);
  EXPECT_EQ(screen.primary->screen, &screen);
  EXPECT_EQ(screen.back->width, 640);
  EXPECT_EQ(screen.back->pixelFormat, screen.pixelFormat);
  EXPECT_EQ(screen.pixelFormat->refCount, 3);  // screen, primary, back
  EXPECT_EQ(screen.pixelFormat->redMask, 0x00FF0000u);
  EXPECT_EQ(screen.direct3D, nullptr);
  ASSERT_TRUE(screen.back->lock());
  EXPECT_EQ(screen.back->pitch, 640 * 4);
  // Samples a diagonal instead of all pixels: y = 0 reads column 639, y = 37 column 602, and the
  // last sample is (195, 444).
  for (int y = 0; y < 480; y += 37) EXPECT_EQ(pixel32(*screen.back, 639 - y, y), 0u);  // cleared to 0
  screen.back->unlock();
}

TEST_F(ScreenTest, SixteenBitModesUseTheChosenFormat) {
  setMode(64, 48, 16);
  EXPECT_EQ(screen.pixelFormat->greenMask, 0x07E0u);
  platform::headless::setSixteenBitFormat(platform::headless::SixteenBitFormat::k555);
  ASSERT_TRUE(screen.setMode(nullptr, 0, 64, 48, 16));
  EXPECT_EQ(screen.pixelFormat->greenMask, 0x03E0u);
  ASSERT_TRUE(screen.back->lock());
  EXPECT_EQ(screen.back->pitch, 128);
}

TEST_F(ScreenTest, SettingTheModeAgainMakesNewSurfacesAndANewFormat) {
  setMode(640, 480, 32);
  KRVPixelFormat* first = screen.pixelFormat;
  // Without this reference the second setMode would drop the last one, and a new format could be
  // placed at the same address, which would make the comparison of pointers meaningless.
  first->addRef();  // keep it to look at
  ASSERT_TRUE(screen.setMode(nullptr, 0, 640, 480, 32));
  EXPECT_NE(screen.pixelFormat, first);
  EXPECT_EQ(first->refCount, 1);  // the old screen and surfaces let go of it
  EXPECT_EQ(screen.pixelFormat->refCount, 3);
  first->releaseRef();
  ASSERT_TRUE(screen.setMode(nullptr, 0, 320, 240, 32));
  EXPECT_EQ(screen.back->width, 320);
  EXPECT_EQ(platform::headless::presentedFrame().width, 320);
}

TEST_F(ScreenTest, SeparateBackSurfaces) {
  const struct {
    int flags;
    int backType;
  } cases[] = {
      {KRVSF_SYSTEMBACK, KRVST_SYSTEMMEMORY},
      {KRVSF_USERBACK, KRVST_USERMEMORY},
      {KRVSF_SYSTEMBACK | KRVSF_USERBACK, KRVST_SYSTEMMEMORY},
  };
  // With both flags set, system memory wins, while screen.flags still keeps both bits as they were
  // given.
  for (const auto& c : cases) {
    setMode(64, 48, 32, c.flags);
    ASSERT_NE(screen.back, nullptr);
    EXPECT_EQ(screen.back->type, c.backType);
    EXPECT_EQ(screen.flags, c.flags);
  }
  // Without a back surface there is nothing to copy, yet present(true) succeeds.
  setMode(64, 48, 32, KRVSF_NOBACK);
  EXPECT_EQ(screen.back, nullptr);
  EXPECT_TRUE(screen.present(true));
}

TEST_F(ScreenTest, PresentCopiesWithCopyOnlyAndFlipsOtherwise) {
  setMode(64, 48, 32);
  namespace h = platform::headless;
  ASSERT_TRUE(screen.back->clear(0x00112233));
  ASSERT_TRUE(screen.present(true));
  EXPECT_EQ(h::copyPresentCount(), 1u);
  EXPECT_EQ(h::flipCount(), 0u);
  EXPECT_FALSE(h::lastPresentWasFlip());
  h::PresentedFrame frame = h::presentedFrame();
  ASSERT_NE(frame.pixels, nullptr);
  EXPECT_EQ(frame.width, 64);
  EXPECT_EQ(frame.bitsPerPixel, 32);
  // The pitch is in bytes and is divided by 4 to step in 32-bit pixels. Column 63 of row 47 is the
  // bottom right pixel, so the copy has reached the end of the frame.
  EXPECT_EQ(reinterpret_cast<const uint32_t*>(frame.pixels)[63 + 47 * frame.pitch / 4], 0x00112233u);

  ASSERT_TRUE(screen.back->clear(0x00445566));
  ASSERT_TRUE(screen.present(false));
  EXPECT_EQ(h::flipCount(), 1u);
  EXPECT_TRUE(h::lastPresentWasFlip());
  EXPECT_TRUE(h::lastFlipWaitedForRetrace());
  frame = h::presentedFrame();
  EXPECT_EQ(reinterpret_cast<const uint32_t*>(frame.pixels)[0], 0x00445566u);
  // After the flip the back buffer holds the frame shown before.
  ASSERT_TRUE(screen.back->lock());
  EXPECT_EQ(pixel32(*screen.back, 0, 0), 0x00112233u);
  screen.back->unlock();
}

TEST_F(ScreenTest, SeparateBackSurfacesAlwaysPresentByCopy) {
  for (const int flags : {KRVSF_SYSTEMBACK, KRVSF_USERBACK}) {
    platform::headless::resetDisplay();
    setMode(64, 48, 32, flags);
    ASSERT_TRUE(screen.back->clear(0x00ABCDEF));
    ASSERT_TRUE(screen.present(false));
    ASSERT_TRUE(screen.present(true));
    EXPECT_EQ(platform::headless::flipCount(), 0u);
    EXPECT_EQ(platform::headless::copyPresentCount(), 2u);
    EXPECT_EQ(reinterpret_cast<const uint32_t*>(platform::headless::presentedFrame().pixels)[5], 0x00ABCDEFu);
  }
}

TEST_F(ScreenTest, FlipRestoresLostSurfacesOnceThenReports) {
  setMode(64, 48, 32);
  // The first flip attempt finds the surfaces lost, present() restores them and flips again. The
  // count of 1 shows that the attempt on lost surfaces is not counted.
  platform::headless::loseAllSurfaces();
  EXPECT_TRUE(screen.present(false));
  EXPECT_EQ(platform::headless::flipCount(), 1u);

  // Now the surfaces are lost again after the restore, so the one repeat fails too and the error
  // is reported. restoring must be false afterwards, or the next restore() would do nothing.
  platform::headless::setSurfacesLostForGood(true);
  EXPECT_FALSE(screen.present(false));
  EXPECT_EQ(lastMessage(), "Error flipping screen");
  EXPECT_FALSE(screen.restoring);
  platform::headless::setSurfacesLostForGood(false);

  // A single armed failure is enough to fail the present: an error other than a lost surface is
  // not repeated, since a repeat would have succeeded.
  failNext("flip");
  EXPECT_FALSE(screen.present(false));
  EXPECT_EQ(lastMessage(), "Error flipping screen");
  // A failed copy is not reported and does not fail the present.
  errorSink.report("no message yet");
  failNext("blit");
  EXPECT_TRUE(screen.present(true));
  EXPECT_EQ(lastMessage(), "no message yet");
}

TEST_F(ScreenTest, FlipIsRefusedWhileTheBackIsLocked) {
  setMode(64, 48, 32);
  // While locked, the back buffer's memory is in the caller's hands, so exchanging the buffers is
  // refused until unlock.
  ASSERT_TRUE(screen.back->lock());
  EXPECT_FALSE(screen.present(false));
  EXPECT_TRUE(screen.present(true));  // a copy reads the locked memory fine
  ASSERT_TRUE(screen.back->unlock());
  EXPECT_TRUE(screen.present(false));
}

TEST_F(ScreenTest, RestoreMakesEverySurfaceUsableAgain) {
  setMode(64, 48, 32);
  KRVSurface other;
  ASSERT_TRUE(other.create(&screen, KRVST_VIDEOMEMORY, 4, 4, 0, nullptr, false));
  platform::headless::loseAllSurfaces();
  screen.restore();
  // Goes to the platform directly, because KRVSurface::lock restores a lost surface by itself and
  // would hide a screen.restore() that had missed this one.
  platform::DisplaySurface* raw = other.ddSurface;
  uint8_t* pixels = nullptr;
  int pitch = 0;
  EXPECT_EQ(platform::lockSurface(raw, &pixels, &pitch), platform::kDisplayOk);
  EXPECT_EQ(platform::unlockSurface(raw), platform::kDisplayOk);
  // A restore caused by a restore does nothing.
  platform::headless::loseAllSurfaces();
  // Setting the flag by hand puts the screen in the state it has during a restore, so the nested
  // call returns without touching the surfaces and the raw lock still finds them lost.
  screen.restoring = true;
  screen.restore();
  EXPECT_EQ(platform::lockSurface(raw, &pixels, &pitch), platform::kSurfaceLost);
  screen.restoring = false;
}

struct SetupFailure {
  const char* name;
  // Runs after create() and before setMode. A plain function pointer takes only lambdas without
  // captures; an empty one means that flags or depth alone cause the failure.
  void (*arrange)();
  int flags;
  int bitsPerPixel;
  const char* message;
};

TEST_F(ScreenTest, EverySetupStepReportsItsMessage) {
  // The message names the step and not the cause. Without a separate back surface the primary and
  // its attached back buffer are one step, so lack of video memory and a failed getAttachedSurface
  // both end in the primary's message.
  const SetupFailure cases[] = {
      {"cooperative level", [] { failNext("setCooperativeLevel"); }, 0, 32, "Could not set cooperative level"},
      {"display mode", [] { failNext("setDisplayMode"); }, 0, 32, "Could not set displaymode"},
      {"depth 24", [] {}, 0, 24, "Could not set displaymode"},
      {"depth 8", [] {}, 0, 8, "Could not set displaymode"},
      {"system back", [] { failNext("createSurface"); }, KRVSF_SYSTEMBACK, 32, "Could not create back-surface"},
      {"user back", [] { failNext("createSurface"); }, KRVSF_USERBACK, 32, "Could not create back-surface"},
      {"primary", [] { failNext("createPrimarySurface"); }, 0, 32, "Could not create primary surface"},
      {"primary after back", [] { failNext("createPrimarySurface"); }, KRVSF_SYSTEMBACK, 32,
       "Could not create primary surface"},
      {"no video memory", [] { platform::headless::setVideoMemoryBudget(0); }, 0, 32,
       "Could not create primary surface"},
      {"attached back buffer", [] { failNext("getAttachedSurface"); }, 0, 32, "Could not create primary surface"},
      {"direct3D", [] {}, KRVSF_DIRECT3D, 32, "Could not initialize Direct3D"},
  };
  for (const SetupFailure& c : cases) {
    platform::headless::resetDisplay();
    ASSERT_TRUE(screen.create(nullptr));
    c.arrange();
    errorSink.report("no message yet");
    EXPECT_FALSE(screen.setMode(nullptr, c.flags, 64, 48, c.bitsPerPixel)) << c.name;
    EXPECT_EQ(lastMessage(), c.message) << c.name;
    // Whatever was made stays until the next set-up, which then works.
    platform::headless::resetDisplay();
    // No new create() is needed after a failed setMode: the display object made above is still
    // usable. The reset before it also lifts limits such as the video memory budget of 0, which
    // would fail this set-up again.
    EXPECT_TRUE(screen.setMode(nullptr, 0, 64, 48, 32)) << c.name << ": " << lastMessage();
    EXPECT_TRUE(screen.present(false));
  }
}

TEST_F(ScreenTest, SetupWithoutDisplayObjectAndFailedCreate) {
  EXPECT_FALSE(screen.setMode(nullptr, 0, 640, 480, 32));
  EXPECT_EQ(lastMessage(), "Could not initialize screen - DirectDraw not initialized");
  EXPECT_FALSE(screen.present(true));
  EXPECT_EQ(lastMessage(), "Error flipping screen");

  failNext("createDevice");
  EXPECT_FALSE(screen.create(nullptr));
  EXPECT_EQ(lastMessage(), "Could not initialize DirectDraw 7");
  // A failed create() leaves no display object behind, so setMode answers as if create() had never
  // been called.
  EXPECT_EQ(screen.directDraw, nullptr);
  EXPECT_FALSE(screen.setMode(nullptr, 0, 640, 480, 32));
  EXPECT_EQ(lastMessage(), "Could not initialize screen - DirectDraw not initialized");

  ASSERT_TRUE(screen.create(nullptr));
  ASSERT_TRUE(screen.setMode(nullptr, 0, 640, 480, 32));
  ASSERT_TRUE(screen.create("display"));  // create again drops everything
  EXPECT_EQ(screen.primary, nullptr);
  EXPECT_EQ(screen.pixelFormat, nullptr);
  EXPECT_NE(screen.directDraw, nullptr);
}

TEST_F(ScreenTest, UnreadablePixelFormatDoesNotFailTheSetup) {
  ASSERT_TRUE(screen.create(nullptr));
  failNext("getPixelFormat");
  EXPECT_TRUE(screen.setMode(nullptr, 0, 64, 48, 32));
  EXPECT_EQ(lastMessage(), "Could not get pixelformat information from surface");
  EXPECT_EQ(screen.pixelFormat->bitsPerPixel, 0);
}

TEST_F(ScreenTest, FrameRateCountsFramesPerWindowOfASecond) {
  platform::useFakeClock(true);
  platform::setFakeClockNanoseconds(0);
  EXPECT_EQ(screen.fps, 0.0);
  // The clock stands still, so no window ends and the stored fps of 0 is returned. Each call still
  // counts a frame; the next call is number 150, which gives 150 / 1.5 s = 100.
  for (int frame = 0; frame < 149; ++frame) EXPECT_EQ(screen.frameRate(), 0.0);
  platform::advanceFakeClockNanoseconds(1'500'000'000);
  EXPECT_DOUBLE_EQ(screen.frameRate(), 100.0);  // 150 frames in 1.5 s
  EXPECT_EQ(screen.fpsFrames, 0);
  EXPECT_EQ(screen.fpsTime, 1500u);
  // Unchanged until the next full second has passed.
  for (int frame = 0; frame < 59; ++frame) {
    platform::advanceFakeClockNanoseconds(16'000'000);
    EXPECT_DOUBLE_EQ(screen.frameRate(), 100.0);
  }
  // 59 x 16 ms = 944 ms, and 56 ms more makes exactly 1000, so a window of a full second already
  // counts as over.
  platform::advanceFakeClockNanoseconds(56'000'000);  // 60 frames in 1000 ms
  EXPECT_DOUBLE_EQ(screen.frameRate(), 60.0);
}

TEST_F(ScreenTest, FrameRateIsRightAcrossTheTickWrap) {
  platform::useFakeClock(true);
  // 500 ms before the 32-bit millisecond count wraps.
  platform::setFakeClockNanoseconds((int64_t{1} << 32) * 1'000'000 - 500'000'000);
  screen.frameRate();  // the first window, from tick 0, ends here
  EXPECT_EQ(screen.fpsTime, 0xFFFFFFFFu - 499u);
  for (int frame = 0; frame < 149; ++frame) screen.frameRate();
  platform::advanceFakeClockNanoseconds(1'500'000'000);
  EXPECT_EQ(platform::tickCount(), 1000u);
  // Unsigned subtraction carries the window across the wrap: 1000 - (2^32 - 500) is 1500 modulo
  // 2^32, so 150 frames again give 100.
  EXPECT_DOUBLE_EQ(screen.frameRate(), 100.0);
}

TEST_F(ScreenTest, FirstFrameRateWithARealClockIsNearZero) {
  // The result is either the stored 0, or one frame divided by the whole time since tick 0, hence
  // a range instead of an exact value.
  const double first = screen.frameRate();
  EXPECT_GE(first, 0.0);
  EXPECT_LT(first, 1.0);
}

}  // namespace
