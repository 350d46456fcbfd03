// KRVSurface: creation in each kind of memory, lock, clear, colour key,
// device contexts, release, failures and the lost-surface retry.
#include "tests/lib/display/display_fixture.h"

namespace {

using platform::headless::failNext;

class SurfaceTest : public DisplayTest {};

struct PitchCase {
  int width;
  int bitsPerPixel;
  int pitch;
};

TEST_F(SurfaceTest, UserMemoryPitchIsRoundedUpToEightBytes) {
  // The pitch is width times bytes per pixel, rounded up to a multiple of 8: 5 pixels of 16 bits
  // need 10 bytes and get 16, 3 of 32 bits need 12 and get 16, while 640 x 4 = 2560 fits already.
  const PitchCase cases[] = {{1, 32, 8}, {3, 16, 8}, {5, 16, 16}, {640, 32, 2560}, {100, 16, 200}, {2, 32, 8},
                             {3, 32, 16}};
  for (const PitchCase& c : cases) {
    // create() below is given no format, so the screen's depth decides the size of a pixel; the
    // mode has to be set first.
    setMode(64, 48, c.bitsPerPixel);
    KRVSurface surface;
    ASSERT_TRUE(surface.create(&screen, KRVST_USERMEMORY, c.width, 3, 0, nullptr, false)) << lastMessage();
    EXPECT_EQ(surface.pitch, c.pitch) << c.width << " at " << c.bitsPerPixel;
    EXPECT_EQ(surface.type, KRVST_USERMEMORY);
    ASSERT_NE(surface.pixels, nullptr);
    // A user memory surface has pixels as soon as it is created, before any lock.
    uint8_t* own = surface.pixels;
    ASSERT_TRUE(surface.lock());
    EXPECT_EQ(surface.pixels, own);  // the lock hands back the surface's own block
    EXPECT_EQ(surface.pitch, c.pitch);
    // Every byte of every row is writable (ASan checks the block's size).
    std::memset(surface.pixels, 0xAB, static_cast<size_t>(surface.pitch) * 3);
    surface.unlock();
  }
}

TEST_F(SurfaceTest, StoredTypeAfterCreation) {
  setMode(64, 48, 32);
  const struct {
    int type;
    // KRVST_AUTO is replaced by the kind of memory that was found, and a texture keeps just
    // KRVST_TEXTURE without the bits given along with it.
    int stored;
  } cases[] = {
      {KRVST_AUTO, KRVST_VIDEOMEMORY},
      {KRVST_VIDEOMEMORY, KRVST_VIDEOMEMORY},
      {KRVST_SYSTEMMEMORY, KRVST_SYSTEMMEMORY},
      {KRVST_USERMEMORY, KRVST_USERMEMORY},
      {KRVST_TEXTURE, KRVST_TEXTURE},
      {KRVST_TEXTURE | KRVST_SYSTEMMEMORY, KRVST_TEXTURE},
      {KRVST_TEXTURE | KRVST_UNMANAGED, KRVST_TEXTURE},
      {0x40, 0x40},  // unknown values are made like video memory and kept
  };
  for (const auto& c : cases) {
    KRVSurface surface;
    ASSERT_TRUE(surface.create(&screen, c.type, 8, 4, 0, nullptr, false)) << c.type;
    EXPECT_EQ(surface.type, c.stored) << c.type;
    EXPECT_EQ(surface.pixelFormat, screen.pixelFormat);
    EXPECT_EQ(surface.width, 8);
    EXPECT_EQ(surface.height, 4);
    EXPECT_EQ(surface.screen, &screen);
  }
}

TEST_F(SurfaceTest, AutoFallsBackToSystemMemoryWhenVideoMemoryIsExhausted) {
  setMode(64, 48, 32);
  // The limit comes after setMode, so the screen already has its surfaces and just the new ones
  // are refused video memory.
  platform::headless::setVideoMemoryBudget(0);
  KRVSurface automatic;
  ASSERT_TRUE(automatic.create(&screen, KRVST_AUTO, 640, 200, 0, nullptr, false)) << lastMessage();
  EXPECT_EQ(automatic.type, KRVST_SYSTEMMEMORY);
  EXPECT_TRUE(automatic.clear(7));

  KRVSurface video;
  // An explicit request for video memory gets no fallback, and the failed create() leaves neither
  // a platform surface nor a format reference.
  EXPECT_FALSE(video.create(&screen, KRVST_VIDEOMEMORY, 8, 8, 0, nullptr, false));
  EXPECT_EQ(lastMessage(), "Cound not create surface");
  EXPECT_EQ(video.ddSurface, nullptr);
  EXPECT_EQ(video.pixelFormat, nullptr);
}

TEST_F(SurfaceTest, AutoReportsAnyOtherFailure) {
  setMode(64, 48, 32);
  // The fallback is tied to a lack of video memory. This failure is armed for one call, so a
  // second attempt in system memory would succeed and the test would notice. The type already
  // reads KRVST_VIDEOMEMORY because KRVST_AUTO was resolved before the attempt.
  ASSERT_TRUE(failNext("createSurface"));
  KRVSurface surface;
  EXPECT_FALSE(surface.create(&screen, KRVST_AUTO, 8, 8, 0, nullptr, false));
  EXPECT_EQ(lastMessage(), "Cound not create surface");
  EXPECT_EQ(surface.ddSurface, nullptr);
  EXPECT_EQ(surface.type, KRVST_VIDEOMEMORY);
}

TEST_F(SurfaceTest, VideoMemoryBudgetIsGivenBackOnRelease) {
  setMode(16, 16, 32);
  const int64_t inUse = platform::headless::videoMemoryInUse();
  // The budget covers everything in use, the screen's own surfaces included, so this leaves room
  // for exactly 8 x 8 x 4 = 256 bytes: one surface. The second create() can work when release()
  // has given them back.
  platform::headless::setVideoMemoryBudget(inUse + 8 * 8 * 4);
  KRVSurface first;
  ASSERT_TRUE(first.create(&screen, KRVST_VIDEOMEMORY, 8, 8, 0, nullptr, false));
  KRVSurface second;
  EXPECT_FALSE(second.create(&screen, KRVST_VIDEOMEMORY, 8, 8, 0, nullptr, false));
  first.release();
  EXPECT_TRUE(second.create(&screen, KRVST_VIDEOMEMORY, 8, 8, 0, nullptr, false)) << lastMessage();
}

TEST_F(SurfaceTest, MipLevelsOnlyOnTextures) {
  setMode(64, 48, 32);
  const struct {
    int type;
    int mipCount;
    bool mipMessage;
  } cases[] = {
      {KRVST_AUTO, 0, false},  {KRVST_AUTO, -1, false},   {KRVST_VIDEOMEMORY, -100, false},
      {KRVST_AUTO, 1, true},   {KRVST_USERMEMORY, 3, true}, {KRVST_TEXTURE, 1, false},
      {KRVST_TEXTURE | KRVST_SYSTEMMEMORY, 4, false},
  };
  // A mip count of 0 or less means no mip levels and is accepted for other kinds of surface; from
  // 1 up the type must include KRVST_TEXTURE.
  for (const auto& c : cases) {
    errorSink.report("no message yet");
    KRVSurface surface;
    const bool created = surface.create(&screen, c.type, 16, 16, c.mipCount, nullptr, false);
    EXPECT_EQ(created, !c.mipMessage) << c.type << " / " << c.mipCount;
    EXPECT_EQ(lastMessage() == "Can only create a MipMap as a Texture (KRVST_TEXTURE)", c.mipMessage)
        << c.type << " / " << c.mipCount;
  }
}

TEST_F(SurfaceTest, TextureKeepsTheFormatItWasGiven) {
  setMode(64, 48, 32);
  // Made with new because it is reference counted: the test owns the first reference, the texture
  // adds a second, and the releaseRef at the end gives up the last.
  auto* format = new KRVPixelFormat;
  platform::PixelFormatDesc description;
  description.flags = platform::kPixelFormatRgb;
  description.rgbBitCount = 16;
  description.redMask = 0xF800;
  description.greenMask = 0x07E0;
  description.blueMask = 0x001F;
  format->set(description);
  {
    // The block ends the texture's life, so the count of 1 after it shows that the destructor
    // gives the reference back.
    KRVSurface texture;
    ASSERT_TRUE(texture.create(&screen, KRVST_TEXTURE, 4, 4, 0, format, false));
    EXPECT_EQ(texture.pixelFormat, format);
    EXPECT_EQ(format->refCount, 2);
    ASSERT_TRUE(texture.lock());
    EXPECT_EQ(texture.pitch, 8);  // 16-bit rows
    texture.unlock();
  }
  EXPECT_EQ(format->refCount, 1);
  format->releaseRef();
}

TEST_F(SurfaceTest, BadSizesAndMissingScreenFailCleanly) {
  setMode(64, 48, 32);
  const struct {
    KRVScreen* on;
    int type;
    int width;
    int height;
  } cases[] = {
      {&screen, KRVST_USERMEMORY, 0, 4}, {&screen, KRVST_USERMEMORY, -5, 4}, {&screen, KRVST_AUTO, 4, -1},
      {&screen, KRVST_SYSTEMMEMORY, 1 << 20, 1 << 20}, {nullptr, KRVST_AUTO, 4, 4},
  };
  // 2^20 x 2^20 pixels of 4 bytes are 2^42 bytes, more than 32 bits can hold, so the size must not
  // be worked out in an int, where it could wrap to a small number and seem to succeed.
  for (const auto& c : cases) {
    errorSink.report("no message yet");
    KRVSurface surface;
    EXPECT_FALSE(surface.create(c.on, c.type, c.width, c.height, 0, nullptr, false));
    EXPECT_EQ(lastMessage(), "Cound not create surface");
    EXPECT_EQ(surface.ddSurface, nullptr);
    EXPECT_EQ(surface.pixels, nullptr);
  }
  KRVScreen unset;  // no display object
  KRVSurface surface;
  EXPECT_FALSE(surface.create(&unset, KRVST_AUTO, 4, 4, 0, nullptr, false));
}

TEST_F(SurfaceTest, LockIsIdempotent) {
  setMode(64, 48, 32);
  KRVSurface surface;
  ASSERT_TRUE(surface.create(&screen, KRVST_VIDEOMEMORY, 10, 5, 0, nullptr, false));
  const uint64_t before = platform::headless::lockCount();
  ASSERT_TRUE(surface.lock());
  uint8_t* memory = surface.pixels;
  EXPECT_EQ(surface.pitch, 40);
  // Locks do not nest: a second lock() returns true with the same pointer and no platform call, so
  // the single unlock() below ends it however many lock() calls came before.
  ASSERT_TRUE(surface.lock());
  EXPECT_EQ(platform::headless::lockCount(), before + 1);
  EXPECT_EQ(surface.pixels, memory);
  ASSERT_TRUE(surface.unlock());
  EXPECT_FALSE(surface.locked);
  EXPECT_TRUE(surface.unlock());  // not locked: nothing to do
  ASSERT_TRUE(surface.lock());
  EXPECT_EQ(platform::headless::lockCount(), before + 2);
}

TEST_F(SurfaceTest, ClearFillsEveryPixelWithTheRawValue) {
  setMode(64, 48, 32);
  KRVSurface surface;
  ASSERT_TRUE(surface.create(&screen, KRVST_USERMEMORY, 3, 4, 0, nullptr, false));  // pitch 16: padded rows
  ASSERT_TRUE(surface.clear(0x00ABCDEF));
  ASSERT_TRUE(surface.lock());
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(pixel32(surface, x, y), 0x00ABCDEFu);
  }
  surface.unlock();

  setMode(64, 48, 16);
  KRVSurface narrow;
  ASSERT_TRUE(narrow.create(&screen, KRVST_SYSTEMMEMORY, 5, 2, 0, nullptr, false));
  ASSERT_TRUE(narrow.clear(0xF81F));
  ASSERT_TRUE(narrow.lock());
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 5; ++x) EXPECT_EQ(pixel16(narrow, x, y), 0xF81Fu);
  }
}

TEST_F(SurfaceTest, OperationsOnAnUncreatedSurfaceReportAndTouchNothing) {
  setMode(64, 48, 32);
  KRVSurface surface;
  const struct {
    const char* message;
    bool (*operation)(KRVSurface&);
  } cases[] = {
      {"Could not lock the surface", [](KRVSurface& s) { return s.lock(); }},
      {"Could not clear surface", [](KRVSurface& s) { return s.clear(0); }},
      {"Could not set colorkey - surface not created", [](KRVSurface& s) { return s.setColorKey(5); }},
      {"Could not set colorkey - surface not created", [](KRVSurface& s) { return s.setColorKey(1, 2); }},
      {"Could not get a DC for the surface", [](KRVSurface& s) { return s.getDC(); }},
      {"Could not get a DC for the surface", [](KRVSurface& s) { return s.drawText(0, 0, 255, nullptr, "x"); }},
  };
  for (int round = 0; round < 2; ++round) {
    for (const auto& c : cases) {
      errorSink.report("no message yet");
      EXPECT_FALSE(c.operation(surface)) << c.message;
      EXPECT_EQ(lastMessage(), c.message);
      EXPECT_FALSE(surface.locked);
      EXPECT_FALSE(surface.dcHeld);
    }
    KRVSurface destination;
    ASSERT_TRUE(destination.create(&screen, KRVST_SYSTEMMEMORY, 4, 4, 0, nullptr, false));
    EXPECT_NE(surface.blit(&destination, 0, 0, nullptr, nullptr), 0);
    EXPECT_NE(destination.blit(&surface, 0, 0, nullptr, nullptr), 0);
    EXPECT_NE(destination.blit(nullptr, 0, 0, nullptr, nullptr), 0);
    // Second round: a surface that was created and released.
    ASSERT_TRUE(surface.create(&screen, KRVST_SYSTEMMEMORY, 4, 4, 0, nullptr, false));
    surface.release();
  }
  // Unlike the calls above, ending something that was not begun counts as a success, so clean-up
  // code may call these without asking first.
  EXPECT_TRUE(surface.unlock());
  EXPECT_TRUE(surface.releaseDC());
}

TEST_F(SurfaceTest, ReleasingTwiceDropsOneFormatReference) {
  setMode(64, 48, 32);
  // The count is compared with this value, so the test does not depend on how many references the
  // screen's own surfaces hold.
  const int32_t held = screen.pixelFormat->refCount;
  KRVSurface surface;
  ASSERT_TRUE(surface.create(&screen, KRVST_USERMEMORY, 4, 4, 0, nullptr, false));
  EXPECT_EQ(screen.pixelFormat->refCount, held + 1);
  // Lock and context are both still held at release(), which has to end them itself.
  ASSERT_TRUE(surface.lock());
  ASSERT_TRUE(surface.getDC());
  EXPECT_TRUE(surface.release());
  EXPECT_FALSE(surface.locked);
  EXPECT_FALSE(surface.dcHeld);
  EXPECT_EQ(surface.ddSurface, nullptr);
  EXPECT_EQ(screen.pixelFormat->refCount, held);
  // A second reference dropped here would be one that the screen or its surfaces still rely on.
  EXPECT_TRUE(surface.release());
  EXPECT_EQ(screen.pixelFormat->refCount, held);
  EXPECT_EQ(surface.width, 4);  // size, type and screen stay
  EXPECT_EQ(surface.type, KRVST_USERMEMORY);
}

TEST_F(SurfaceTest, RecreatingReleasesThePreviousSurface) {
  setMode(64, 48, 32);
  const int32_t held = screen.pixelFormat->refCount;
  KRVSurface surface;
  ASSERT_TRUE(surface.create(&screen, KRVST_USERMEMORY, 4, 4, 0, nullptr, false));
  ASSERT_TRUE(surface.create(&screen, KRVST_VIDEOMEMORY, 8, 2, 0, nullptr, false));
  // held + 2 would mean that the first surface's reference had leaked.
  EXPECT_EQ(screen.pixelFormat->refCount, held + 1);
  EXPECT_EQ(surface.width, 8);
}

TEST_F(SurfaceTest, SurfacesOutliveTheModeTheyWereMadeIn) {
  setMode(64, 48, 32);
  KRVPixelFormat* oldFormat = screen.pixelFormat;
  KRVSurface image;
  ASSERT_TRUE(image.create(&screen, KRVST_USERMEMORY, 4, 4, 0, nullptr, false));
  // The depth stays at 32 bits, which lets the copy below work although image and back surface
  // point to different format objects; a copy between different depths is refused.
  ASSERT_TRUE(screen.setMode(nullptr, 0, 32, 24, 32));
  EXPECT_EQ(image.pixelFormat, oldFormat);  // its own reference keeps the old format
  // Screen, primary and back have moved on to the new format, so image alone keeps this pointer
  // valid; after its release oldFormat must not be used.
  EXPECT_EQ(oldFormat->refCount, 1);
  EXPECT_EQ(oldFormat->bitsPerPixel, 32);
  EXPECT_TRUE(image.clear(3));
  EXPECT_EQ(image.blit(screen.back, 0, 0, nullptr, nullptr), 0);
  screen.destroy();  // even the display object may go first
  EXPECT_TRUE(image.clear(4));
}

TEST_F(SurfaceTest, ColorKeyIsStoredAndUsedOnlyWhenAskedFor) {
  setMode(64, 48, 32);
  KRVSurface surface;
  ASSERT_TRUE(surface.create(&screen, KRVST_SYSTEMMEMORY, 4, 4, 0, nullptr, false));
  // Setting the key does not switch it on: blit ignores it until useColorKey(true).
  ASSERT_TRUE(surface.setColorKey(0x00FF00FF));
  EXPECT_EQ(surface.colorKey, 0x00FF00FFu);
  EXPECT_FALSE(surface.colorKeyInUse);
  surface.useColorKey(true);
  EXPECT_TRUE(surface.colorKeyInUse);
  ASSERT_TRUE(failNext("setColorKey"));
  EXPECT_FALSE(surface.setColorKey(1, 9));
  EXPECT_EQ(lastMessage(), "Could not set colorkey");
}

TEST_F(SurfaceTest, DeviceContextIsHeldAcrossTextOnlyWhenTakenFirst) {
  setMode(64, 48, 32);
  KRVSurface surface;
  ASSERT_TRUE(surface.create(&screen, KRVST_AUTO, 64, 20, 0, nullptr, false));
  EXPECT_TRUE(surface.drawText(0, 0, 0x808080, nullptr, "%4.1f FPS", 12.5));
  EXPECT_FALSE(surface.dcHeld);
  ASSERT_TRUE(surface.getDC());
  platform::DeviceContext* context = surface.dc;
  // Like lock(), a second getDC() keeps the context in hand. The texts below use it and leave it
  // held, so several can be drawn with one context until releaseDC() or release() ends it.
  ASSERT_TRUE(surface.getDC());
  EXPECT_EQ(surface.dc, context);
  EXPECT_TRUE(surface.drawText(0, 0, 255, nullptr, "a"));
  EXPECT_TRUE(surface.drawText(0, 10, 255, nullptr, "b"));
  EXPECT_TRUE(surface.dcHeld);
  EXPECT_EQ(surface.dc, context);
  EXPECT_TRUE(surface.releaseDC());
  EXPECT_FALSE(surface.dcHeld);
}

TEST_F(SurfaceTest, DrawTextTruncatesVeryLongTexts) {
  setMode(64, 48, 32);
  KRVSurface surface;
  ASSERT_TRUE(surface.create(&screen, KRVST_SYSTEMMEMORY, 64, 20, 0, nullptr, false));
  // Formatting 5000 characters must be cut to the room drawText has, and still return true. The
  // start at (-3, -3) lies outside the surface, so the drawing has to be clipped as well.
  const std::string longText(5000, 'W');
  EXPECT_TRUE(surface.drawText(-3, -3, 255, nullptr, "%s", longText.c_str()));
}

struct FaultCase {
  const char* fault;
  const char* message;
  bool (*operation)(KRVSurface&);
};

TEST_F(SurfaceTest, PlatformFailuresReportTheirMessageAndKeepTheState) {
  setMode(64, 48, 32);
  const FaultCase cases[] = {
      {"lock", "Could not lock the surface", [](KRVSurface& s) { return s.lock(); }},
      {"unlock", "Could not unlock the surface", [](KRVSurface& s) { return s.lock() && s.unlock(); }},
      {"fill", "Could not clear surface", [](KRVSurface& s) { return s.clear(1); }},
      {"getDC", "Could not get a DC for the surface", [](KRVSurface& s) { return s.getDC(); }},
      {"getDC", "Could not get a DC for the surface", [](KRVSurface& s) { return s.drawText(0, 0, 1, nullptr, "x"); }},
      {"releaseDC", "Could not release the DC for the surface", [](KRVSurface& s) { return s.getDC() && s.releaseDC(); }},
  };
  for (const FaultCase& c : cases) {
    KRVSurface surface;
    ASSERT_TRUE(surface.create(&screen, KRVST_VIDEOMEMORY, 4, 4, 0, nullptr, false));
    errorSink.report("no message yet");
    // Armed after create(), which must not use up the failure. In the entries joined with && the
    // first call has to succeed, so that the false result comes from the second.
    ASSERT_TRUE(failNext(c.fault));
    EXPECT_FALSE(c.operation(surface)) << c.fault;
    EXPECT_EQ(lastMessage(), c.message) << c.fault;
    platform::headless::clearFailures();
  }
  // The state stays as it was: a failed unlock leaves the surface locked,
  // a failed releaseDC leaves the context held.
  KRVSurface surface;
  ASSERT_TRUE(surface.create(&screen, KRVST_VIDEOMEMORY, 4, 4, 0, nullptr, false));
  ASSERT_TRUE(surface.lock());
  failNext("unlock");
  // The surface stays marked as locked, so the next unlock() really reaches the platform. Had
  // locked been cleared here, it would return true with nothing done and the memory would stay
  // locked.
  EXPECT_FALSE(surface.unlock());
  EXPECT_TRUE(surface.locked);
  EXPECT_TRUE(surface.unlock());
  ASSERT_TRUE(surface.getDC());
  failNext("releaseDC");
  EXPECT_FALSE(surface.releaseDC());
  EXPECT_TRUE(surface.dcHeld);
  EXPECT_TRUE(surface.releaseDC());
  failNext("lock");
  EXPECT_FALSE(surface.lock());
  EXPECT_FALSE(surface.locked);
}

TEST_F(SurfaceTest, LostSurfaceIsRestoredAndTheOperationRepeatedOnce) {
  setMode(64, 48, 32);
  KRVSurface surface;
  ASSERT_TRUE(surface.create(&screen, KRVST_VIDEOMEMORY, 4, 4, 0, nullptr, false));
  const struct {
    const char* message;
    bool (*operation)(KRVSurface&);
  } cases[] = {
      {"Could not lock the surface", [](KRVSurface& s) { return s.lock() && s.unlock(); }},
      {"Could not clear surface", [](KRVSurface& s) { return s.clear(9); }},
      {"Could not get a DC for the surface", [](KRVSurface& s) { return s.getDC() && s.releaseDC(); }},
  };
  for (const auto& c : cases) {
    // The loss happens between operations, so the platform call fails first, the surfaces are
    // restored and the call is repeated. Success without a message shows that callers notice
    // nothing.
    platform::headless::loseAllSurfaces();
    errorSink.report("no message yet");
    EXPECT_TRUE(c.operation(surface)) << c.message;
    EXPECT_EQ(lastMessage(), "no message yet");

    // Lost again right after the restore: the single repeat fails.
    platform::headless::setSurfacesLostForGood(true);
    EXPECT_FALSE(c.operation(surface));
    EXPECT_EQ(lastMessage(), c.message);
    platform::headless::setSurfacesLostForGood(false);
    // A flag left on would make later restores return at once, and the next round would fail.
    EXPECT_FALSE(screen.restoring);
  }
  // A loss while locked: unlock restores and repeats too.
  ASSERT_TRUE(surface.lock());
  platform::headless::loseAllSurfaces();
  EXPECT_TRUE(surface.unlock());
  EXPECT_FALSE(surface.locked);
}

TEST_F(SurfaceTest, SetColorKeyMakesNoRetry) {
  setMode(64, 48, 32);
  KRVSurface surface;
  ASSERT_TRUE(surface.create(&screen, KRVST_VIDEOMEMORY, 4, 4, 0, nullptr, false));
  // The surfaces count as lost and cannot be brought back, yet setting the key succeeds, so it
  // does not depend on a restore as lock, clear and getDC do.
  platform::headless::setSurfacesLostForGood(true);
  EXPECT_TRUE(surface.setColorKey(3));
}

}  // namespace
