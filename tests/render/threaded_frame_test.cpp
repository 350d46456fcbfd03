// The 3D view drawn by the frame pool: every filter and MIP mode, banded and
// direct, walls off, at 2, 3, 8 and 15 threads and at sizes that do not split
// evenly, pixel for pixel the same as one thread draws it, each drawn over a
// surface full of pixels no view draws; and the view
// writes every pixel of the back surface, so that the frame needs no clear.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "lib/platform/i_display.h"
#include "lib/platform/i_processors.h"
#include "render/frame_pool.h"
#include "render_fixture.h"

namespace {

using rendertest::RenderTest;

struct Camera {
  float x, y, heading, eye;
};
const Camera kCameras[] = {
    {4000.0f, 4000.0f, 0.001f, 640.0f},     // the start
    {3500.0f, 3080.0f, 3.1415927f, 640.0f},  // a wall eight units ahead: walls from row 0
    {9000.0f, 9500.0f, 2.2f, 2000.0f},       // above the walls
    {20000.0f, 6000.0f, 5.1f, 150.0f},       // low eye
};

struct Settings {
  int walls, mode, mip;
  bool banded;
};

// Every combination the key commands can reach.
std::vector<Settings> everySetting() {
  std::vector<Settings> all;
  for (int mip = 0; mip < 3; ++mip)
    for (int mode = 0; mode < 4; ++mode)
      for (bool banded : {false, true}) all.push_back({1, mode, mip, banded});
  for (int mip = 0; mip < 3; ++mip) all.push_back({0, 0, mip, false});
  return all;
}

class ThreadedFrameTest : public RenderTest {
 protected:
  // Every thread count takes part in full, also where the machine has
  // fewer processors than threads.
  void SetUp() override {
    RenderTest::SetUp();
    render::framePool().setProcessorLimit(render::FramePool::kMaxThreads);
  }
  void TearDown() override {
    render::framePool().setProcessorLimit(platform::usableProcessorCount());
    render::setDrawingThreads(render::defaultDrawingThreads());
    RenderTest::TearDown();
  }
  void apply(const Camera& c, const Settings& s) {
    game->posX = c.x;
    game->posY = c.y;
    game->heading = c.heading;
    game->eyeHeight = c.eye;
    game->wallsEnabled = s.walls;
    game->bilinearMode = s.mode;
    game->mipMode = s.mip;
    game->extraBuffering = s.banded;
  }
  // The view with a current row table, drawn over whatever the back surface
  // held before (the main loop does not clear it).
  std::vector<uint32_t> view() {
    game->renderView();
    game->renderView();
    return pixelsOf(back());
  }
  // The view with a current row table drawn over a back surface and band
  // surfaces full of pixels no view draws: a pixel left unwritten shows as
  // such, not as what an earlier view drew there.
  std::vector<uint32_t> poisonedView() {
    game->renderView();
    EXPECT_TRUE(back()->clear(kPoison));
    for (KRVSurface* band : pooledBands()) {
      if (band == nullptr) continue;
      EXPECT_TRUE(band->clear(kPoison));
    }
    game->renderView();
    return pixelsOf(back());
  }
  static constexpr uint32_t kPoison = 0xDEADBEEF;
};

TEST_F(ThreadedFrameTest, EveryThreadCountDrawsThePixelsOfOneThread) {
  // Every setting at the odd sizes; at the large one (slow under the thread
  // sanitizer) one filter of each kind, banded and direct, and walls off.
  const std::vector<Settings> large = {{1, 0, 2, false}, {1, 2, 2, true}, {1, 3, 1, false}, {0, 0, 2, false}};
  struct Size {
    int width, height;
    std::vector<Settings> settings;
  };
  const Size sizes[] = {{641, 479, everySetting()}, {97, 13, everySetting()}, {1283, 961, large}};
  for (const Size& size : sizes) {
    setMode(size.width, size.height);
    for (const Camera& c : kCameras) {
      for (const Settings& s : size.settings) {
        apply(c, s);
        ASSERT_TRUE(render::setDrawingThreads(1));
        const std::vector<uint32_t> single = poisonedView();
        for (int threads : {2, 3, 8, 15}) {
          ASSERT_TRUE(render::setDrawingThreads(threads));
          ASSERT_EQ(poisonedView(), single) << size.width << "x" << size.height << " camera " << c.x << "," << c.y << " walls "
                                    << s.walls << " mode " << s.mode << " mip " << s.mip << " banded " << s.banded
                                    << " threads " << threads;
        }
      }
    }
  }
}

TEST_F(ThreadedFrameTest, TheViewWritesEveryPixelOfTheBackSurface) {
  // The same picture over a cleared surface and over one full of stale
  // pixels, at one thread and at several; also without textures, where the
  // view shows nothing at all.
  auto stale = [&] {
    ASSERT_TRUE(back()->clear(0xDEADBEEF));
  };
  auto cleared = [&] {
    ASSERT_TRUE(back()->clear(0));
  };
  setMode(641, 479);
  for (int threads : {1, 8}) {
    ASSERT_TRUE(render::setDrawingThreads(threads));
    for (const Camera& c : kCameras) {
      for (const Settings& s : everySetting()) {
        apply(c, s);
        game->renderView();  // the row table current, so no marker differs
        cleared();
        game->renderView();
        const std::vector<uint32_t> expected = pixelsOf(back());
        stale();
        game->renderView();
        ASSERT_EQ(pixelsOf(back()), expected) << "camera " << c.x << "," << c.y << " walls " << s.walls << " mode "
                                              << s.mode << " banded " << s.banded << " threads " << threads;
      }
    }
  }
  for (int code : {'1', '2', '3'}) game->map.textures[code]->release();
  game->floor->texture.release();
  for (const Settings& s : {Settings{1, 2, 2, false}, Settings{1, 2, 2, true}, Settings{0, 0, 2, false}}) {
    apply(kCameras[0], s);
    game->renderView();  // the row table current: no marker
    stale();
    game->renderView();
    for (uint32_t p : pixelsOf(back())) ASSERT_EQ(p, 0u) << s.walls << " " << s.banded;
  }
}

TEST_F(ThreadedFrameTest, EachPassCastsTheRaysOfTheCameraItDraws) {
  // A pass called on its own, after the camera moved, draws the walls the
  // camera sees now, not those of the rays cast for the frame before.
  for (int threads : {1, 3}) {
    ASSERT_TRUE(render::setDrawingThreads(threads));
    for (bool banded : {false, true}) {
      apply(kCameras[0], Settings{1, 2, 2, banded});
      view();
      apply(kCameras[1], Settings{1, 2, 2, banded});
      view();
      const std::vector<uint32_t> expected = pixelsOf(back());
      apply(kCameras[0], Settings{1, 2, 2, banded});
      view();
      apply(kCameras[1], Settings{1, 2, 2, banded});
      back()->clear(0);
      ASSERT_TRUE(banded ? game->drawSceneBanded(back()) : game->drawScene(back()));
      ASSERT_EQ(pixelsOf(back()), expected) << "threads " << threads << " banded " << banded;
    }
  }
}

TEST_F(ThreadedFrameTest, ABandedFrameThatCannotHaveItsBandsIsBlackNotStale) {
  game->extraBuffering = true;
  back()->clear(0xDEADBEEF);
  // No video memory for bands: nothing is drawn, and the surface is 0.
  platform::headless::setVideoMemoryBudget(platform::headless::videoMemoryInUse());
  game->renderView();
  platform::headless::setVideoMemoryBudget(-1);
  for (uint32_t p : pixelsOf(back())) ASSERT_EQ(p, 0u);
}

TEST_F(ThreadedFrameTest, ABandThatCannotBeLockedLeavesTheRowsBelowItBlack) {
  apply(kCameras[1], Settings{1, 2, 2, true});  // walls from row 0
  for (int threads : {1, 8}) {
    ASSERT_TRUE(render::setDrawingThreads(threads));
    const std::vector<uint32_t> whole = view();
    // The second band's surface held by someone else: its lock fails.
    uint8_t* memory = nullptr;
    int pitch = 0;
    ASSERT_EQ(platform::lockSurface(game->spareBandSurface->ddSurface, &memory, &pitch), platform::kDisplayOk);
    back()->clear(0xDEADBEEF);
    game->renderView();
    ASSERT_EQ(platform::unlockSurface(game->spareBandSurface->ddSurface), platform::kDisplayOk);
    const std::vector<uint32_t> partial = pixelsOf(back());
    const size_t drawnRows = static_cast<size_t>(game->bandSurface->height);  // the first band
    for (size_t i = 0; i < partial.size(); ++i) {
      if (i < drawnRows * 640) {
        ASSERT_EQ(partial[i], whole[i]) << i;
      } else {
        ASSERT_EQ(partial[i], 0u) << i;
      }
    }
  }
}

}  // namespace

namespace {

TEST_F(ThreadedFrameTest, TheBandsOfAFrameGetASurfaceEachAndFallBackToThePairWithoutRoom) {
  apply(kCameras[1], Settings{1, 2, 2, true});  // walls from row 0: ten bands
  ASSERT_TRUE(render::setDrawingThreads(1));
  const std::vector<uint32_t> alone = view();
  EXPECT_EQ(game->moreBandSurfaces[0], nullptr);  // one thread alternates the pair

  // Room for the pair only: the pool draws the bands pair by pair, and the
  // surfaces it could not make are not asked for again on every frame.
  ASSERT_TRUE(render::setDrawingThreads(8));
  platform::headless::setVideoMemoryBudget(platform::headless::videoMemoryInUse());
  EXPECT_EQ(view(), alone);
  const int64_t inUse = platform::headless::videoMemoryInUse();
  const uint64_t blits = platform::headless::blitCount();
  back()->clear(0xDEADBEEF);
  game->renderView();
  EXPECT_EQ(pixelsOf(back()), alone);
  EXPECT_EQ(platform::headless::blitCount() - blits, 10u);
  EXPECT_EQ(platform::headless::videoMemoryInUse(), inUse);

  // With room, every band has its own surface, and the same pixels.
  // A new size makes the pair anew and tries again.
  platform::headless::setVideoMemoryBudget(-1);
  setMode(800, 600);
  apply(kCameras[1], Settings{1, 2, 2, true});
  ASSERT_TRUE(render::setDrawingThreads(1));
  const std::vector<uint32_t> larger = view();
  ASSERT_TRUE(render::setDrawingThreads(8));
  EXPECT_EQ(view(), larger);
  for (int b = 0; b < 8; ++b) {
    ASSERT_NE(game->moreBandSurfaces[b], nullptr) << b;
    EXPECT_EQ(game->moreBandSurfaces[b]->height, 60) << b;
  }
  back()->clear(0xDEADBEEF);
  game->renderView();
  EXPECT_EQ(pixelsOf(back()), larger);
  // Each band went through a surface of its own.
  const std::vector<KRVSurface*> bands = pooledBands();
  for (int b = 0; b < 10; ++b) EXPECT_TRUE(bandHolds(bands[static_cast<size_t>(b)], larger, b * 60)) << b;
}

TEST_F(ThreadedFrameTest, BandsStayATenthOfTheTargetWhenItGrowsTallerAtTheSameWidth) {
  apply(kCameras[1], Settings{1, 1, 2, true});
  for (int threads : {1, 8}) {
    ASSERT_TRUE(render::setDrawingThreads(threads));
    setMode(640, 480);
    apply(kCameras[1], Settings{1, 1, 2, true});
    view();
    ASSERT_EQ(game->bandSurface->height, 48);
    setMode(640, 960);  // the same width
    apply(kCameras[1], Settings{1, 1, 2, true});
    const std::vector<uint32_t> banded = view();
    EXPECT_EQ(game->bandSurface->height, 96) << threads;
    EXPECT_EQ(game->spareBandSurface->height, 96) << threads;
    game->extraBuffering = false;
    EXPECT_EQ(view(), banded) << threads;
  }
}

}  // namespace

namespace {

TEST_F(ThreadedFrameTest, RowsWrittenBetweenTwoViewsAreZeroAgainInTheSecond) {
  // The eye above the walls: the rows above the walls (walls on) or above
  // the horizon (walls off) are 0, and the view knows them to stay so
  // until something writes there. Each writer below puts pixels there.
  KRVSurface patch;
  ASSERT_TRUE(patch.create(&screen, KRVST_SYSTEMMEMORY, 40, 6, 0, nullptr, false));
  ASSERT_TRUE(patch.clear(0x123456));
  struct Writer {
    const char* name;
    void (*write)(KRVSurface* back, KRVSurface* patch);
  };
  const Writer writers[] = {
      {"a lock", [](KRVSurface* back, KRVSurface*) {
         ASSERT_TRUE(back->lock());
         reinterpret_cast<uint32_t*>(back->pixels + 3 * back->pitch)[7] = 0xABCDEF;
         back->unlock();
       }},
      {"text", [](KRVSurface* back, KRVSurface*) { back->drawText(0, 20, 0xFFFFFF, nullptr, "%s", "WWWW"); }},
      {"a copy", [](KRVSurface* back, KRVSurface* from) { from->blit(back, 10, 2, nullptr, nullptr); }},
      {"a fill", [](KRVSurface* back, KRVSurface*) { back->clear(0x010101); }},
  };
  const Settings settings[] = {{0, 0, 2, false}, {1, 2, 2, false}, {1, 2, 2, true}};
  for (int threads : {1, 8}) {
    ASSERT_TRUE(render::setDrawingThreads(threads));
    for (const Settings& s : settings) {
      apply(kCameras[2], s);
      const std::vector<uint32_t> clean = view();
      for (int y = 0; y < 40; ++y) ASSERT_EQ(clean[static_cast<size_t>(y) * 640 + 20], 0u) << y;
      for (const Writer& w : writers) {
        w.write(back(), &patch);
        game->renderView();
        EXPECT_EQ(pixelsOf(back()), clean) << w.name << ", walls " << s.walls << ", banded " << s.banded << ", "
                                           << threads << " threads";
      }
    }
  }
}

}  // namespace
