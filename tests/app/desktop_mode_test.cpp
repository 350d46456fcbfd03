// The desktop display mode and the window: F5 takes the size of the screen
// or the window and follows its resizes, a wide screen sees more to the
// sides and the same height of wall as a 4:3 one (measured on frames), the
// mouse turns as at 640 pixels, and Alt+Enter switches between full screen
// and the window without losing the walk.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "lib/walk/display_modes.h"
#include "app/frame_limiter.h"
#include "app/globals.h"
#include "app/main_loop.h"
#include "lib/display/surface.h"
#include "lib/platform/headless/headless_display.h"
#include "lib/platform/headless/headless_events.h"
#include "lib/platform/i_clock.h"
#include "lib/platform/i_window.h"
#include "lib/platform/keymap.h"
#include "tests/app/app_fixture.h"
#include "world/game.h"

namespace {

using platform::headless::presentedFrame;

// The program on a desktop of a given size, in full screen or in a window.
class DesktopProgram : public HeadlessProgram {
 protected:
  void start(bool fullScreen, int width, int height) {
    platform::headless::setDesktopSize(fullScreen ? width : 2560, fullScreen ? height : 1440);
    window.windowedWidth = width;
    window.windowedHeight = height;
    ASSERT_TRUE(window.openAs("Vantorel", platform::currentInstance(), fullScreen));
    ASSERT_TRUE(screen.create(nullptr));
    ASSERT_TRUE(screen.setMode(window.handle, 0, 640, 480, 32));
    ASSERT_TRUE(input.create(&window, false, true));
    const auto previousFolder = std::filesystem::current_path();
    std::filesystem::current_path(VANTOREL_TEST_TEXTURES);
    game = new Game(&screen);
    std::filesystem::current_path(previousFolder);
    loop = new MainLoop(*game);
    platform::drainMessages();
  }

  void TearDown() override {
    delete loop;
    delete game;
    loop = nullptr;
    game = nullptr;
    HeadlessProgram::TearDown();
  }

  void tap(uint32_t key) {
    platform::headless::postKeyDown(key);
    platform::headless::postKeyUp(key);
  }

  void frame() {
    platform::drainMessages();
    ASSERT_EQ(loop->frame(), MainLoop::Outcome::running);
  }

  static uint32_t pixel(int x, int y) {
    const auto shown = presentedFrame();
    return *reinterpret_cast<const uint32_t*>(shown.pixels + static_cast<size_t>(y) * shown.pitch + 4 * x);
  }

  // The rows of the wall in a column: from the horizon up to the first
  // row of the clear colour, the wall's top.
  static int wallTopRow(int x) {
    int y = presentedFrame().height / 2 - 1;
    while (y > 0 && pixel(x, y - 1) != 0) --y;
    return y;
  }

  Game* game = nullptr;
  MainLoop* loop = nullptr;
};

TEST_F(DesktopProgram, F5InFullScreenDrawsAFrameOfTheScreensSize) {
  start(true, 1920, 1080);
  frame();
  EXPECT_EQ(presentedFrame().width, 640);
  tap(platform::VK_F1 + 4);
  frame();
  EXPECT_EQ(loop->game.displayMode, walk::kDesktopDisplayMode);
  EXPECT_TRUE(game->helpDirty);
  EXPECT_EQ(presentedFrame().width, 1920);
  EXPECT_EQ(presentedFrame().height, 1080);
  EXPECT_FLOAT_EQ(game->viewWidth, 1440.0f);
  // F2 is the 4:3 mode again, with its own projection.
  tap(platform::VK_F1 + 1);
  frame();
  EXPECT_EQ(presentedFrame().width, 640);
  EXPECT_FLOAT_EQ(game->viewWidth, 640.0f);
  EXPECT_FALSE(game->inDesktopMode());
}

// Wider screens of one height: the columns of a 1440 x 1080 frame are the
// middle columns of the 1920 and 2560 frames (the projection distance is
// 1440 for all three, so each column traces the same ray), so the walls
// have the same height and the wide frames add only what lies to the sides.
// Above the horizon that holds pixel for pixel; the floor's texel steps
// start from each row's last column and may round one texel apart.
TEST_F(DesktopProgram, AWideScreenSeesTheSameWallsAndMoreToTheSides) {
  start(false, 1440, 1080);
  tap(platform::VK_F1 + 4);
  frame();
  frame();
  const auto reference = presentedFrame();
  ASSERT_EQ(reference.width, 1440);
  std::vector<uint32_t> narrow(static_cast<size_t>(1440) * 1080);
  for (int y = 0; y < 1080; ++y) {
    for (int x = 0; x < 1440; ++x) narrow[static_cast<size_t>(y) * 1440 + x] = pixel(x, y);
  }
  const int narrowTop = wallTopRow(720);
  EXPECT_GT(narrowTop, 60);  // a wall below the texts, above the horizon
  EXPECT_LT(narrowTop, 540);

  for (const int width : {1920, 2560}) {
    SCOPED_TRACE(width);
    platform::headless::resizeWindow(window.handle, width, 1080);
    frame();
    frame();
    ASSERT_EQ(presentedFrame().width, width);
    EXPECT_EQ(wallTopRow(width / 2), narrowTop);
    const int offset = (width - 1440) / 2;
    int differing = 0;
    // Below the counter and the hint, down to the horizon.
    for (int y = 40; y < 540; ++y) {
      for (int x = 0; x < 1440; ++x) differing += pixel(x + offset, y) != narrow[static_cast<size_t>(y) * 1440 + x];
    }
    EXPECT_EQ(differing, 0);
  }
}

TEST_F(DesktopProgram, AWindowMadeTallerKeepsItsWidthAndStillGetsTheNewProjection) {
  // The ray tables depend on the projection distance, not only the width.
  start(false, 800, 480);
  tap(platform::VK_F1 + 4);
  frame();
  EXPECT_FLOAT_EQ(game->viewWidth, 640.0f);
  platform::headless::resizeWindow(window.handle, 800, 900);
  frame();
  frame();
  std::vector<uint32_t> resized;
  for (int y = 40; y < 900; ++y) {
    for (int x = 0; x < 800; ++x) resized.push_back(pixel(x, y));
  }
  // Taller than 4:3: the width's distance, so it gains above and below.
  EXPECT_FLOAT_EQ(game->viewWidth, 800.0f);

  // The same size from the start.
  delete loop;
  delete game;
  loop = nullptr;
  game = nullptr;
  input.releaseAll();
  screen.destroy();
  window.close();
  platform::headless::resetEvents();
  platform::headless::resetDisplay();
  start(false, 800, 900);
  tap(platform::VK_F1 + 4);
  frame();
  frame();
  std::vector<uint32_t> fresh;
  for (int y = 40; y < 900; ++y) {
    for (int x = 0; x < 800; ++x) fresh.push_back(pixel(x, y));
  }
  EXPECT_TRUE(resized == fresh);
}

// A portrait screen sees as much across as a 4:3 one of its width, and
// more above and below: the middle rows of a 1080 x 1920 frame are the
// 1080 x 810 frame of the same camera, the walls exactly, the floor at most
// a texel's rounding apart.
TEST_F(DesktopProgram, APortraitScreenSeesTheFourThirdsViewOfItsWidthAndMoreAboveAndBelow) {
  std::vector<uint32_t> frames[2];
  const int heights[2] = {810, 1920};
  for (int i = 0; i < 2; ++i) {
    if (i == 1) {
      delete loop;
      delete game;
      loop = nullptr;
      game = nullptr;
      input.releaseAll();
      screen.destroy();
      window.close();
      platform::headless::resetEvents();
      platform::headless::resetDisplay();
    }
    start(false, 1080, heights[i]);
    tap(platform::VK_F1 + 4);
    frame();
    frame();
    ASSERT_EQ(presentedFrame().height, heights[i]);
    EXPECT_FLOAT_EQ(game->viewWidth, 1080.0f);
    for (int y = 0; y < heights[i]; ++y) {
      for (int x = 0; x < 1080; ++x) frames[i].push_back(pixel(x, y));
    }
  }
  const int offset = 1920 / 2 - 810 / 2;
  int wallDifferences = 0;
  int floorDifferences = 0;
  for (int y = 40; y < 810; ++y) {
    for (int x = 0; x < 1080; ++x) {
      const bool same = frames[0][static_cast<size_t>(y) * 1080 + x] == frames[1][static_cast<size_t>(y + offset) * 1080 + x];
      if (same) continue;
      (y < 405 ? wallDifferences : floorDifferences) += 1;
    }
  }
  EXPECT_EQ(wallDifferences, 0);
  EXPECT_LT(floorDifferences, 1080 * 405 / 100);
}

// The field of view widens or narrows the desktop mode's view; the 4:3
// modes keep their own.
TEST_F(DesktopProgram, TheFieldOfViewSetsTheDesktopModesProjectionOnly) {
  start(false, 1280, 720);
  const struct {
    int32_t fov;  // thousandths of a degree
    float distance;
  } cases[] = {
      {Game::kDefaultFieldOfView, 960.0f},  // min(720 x 4 / 3, 1280), exactly
      {90000, 480.0f},                      // half the 4:3 width at 45 degrees
      {40000, 960.0f * 0.5f / 0.36397023f},
  };
  tap(platform::VK_F1 + 4);
  frame();
  for (const auto& c : cases) {
    game->fieldOfView = c.fov;
    frame();
    EXPECT_NEAR(game->viewWidth, c.distance, 0.01f) << c.fov;
  }
  game->fieldOfView = 90000;
  tap(platform::VK_F1 + 1);
  frame();
  EXPECT_FLOAT_EQ(game->viewWidth, 640.0f);
}

TEST_F(DesktopProgram, TheMouseTurnsAsAt640PixelsInTheDesktopModeOnly) {
  start(true, 1920, 1080);
  const struct {
    int32_t mode;
    int32_t counts;
    float rate;  // the turn target in radians per second
  } cases[] = {
      {1, 1, 1.0f},  // 640 x 480: 1000 / 640 per count, truncated
      {1, 3, 4.0f},
      {5, 1, 0.0f},  // 1280 x 960 keeps its coarse step
      {5, 3, 2.0f},
      {walk::kDesktopDisplayMode, 1, 1.0f},  // 1920 wide, turning as at 640
      {walk::kDesktopDisplayMode, 3, 4.0f},
  };
  game->smoothMotion = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    ASSERT_TRUE(loop->setDisplayMode(c.mode));
    game->addTurn(c.counts);
    game->update();
    EXPECT_FLOAT_EQ(game->turnRate, c.rate);
  }
}

TEST_F(DesktopProgram, AltEnterSwitchesBetweenTheWindowAndTheScreenAndKeepsTheWalk) {
  start(false, 800, 600);
  tap(platform::VK_F1 + 4);
  frame();
  EXPECT_EQ(presentedFrame().width, 800);
  game->posX = 5000.0f;
  game->mipMode = 0;

  const auto altEnter = [] {
    platform::headless::postSystemKeyDown(platform::VK_RETURN);
    platform::headless::postSystemKeyUp(platform::VK_RETURN);
  };
  altEnter();
  frame();  // the switch
  frame();  // the frame of the new size
  EXPECT_TRUE(window.fullscreen);
  EXPECT_EQ(presentedFrame().width, 2560);
  EXPECT_EQ(presentedFrame().height, 1440);
  altEnter();
  frame();
  frame();
  EXPECT_FALSE(window.fullscreen);
  EXPECT_EQ(presentedFrame().width, 800);
  EXPECT_EQ(presentedFrame().height, 600);
  EXPECT_NEAR(game->posX, 5000.0f, 1.0f);
  EXPECT_EQ(game->mipMode, 0);

  // A window resized by the user is the size it comes back to.
  platform::headless::resizeWindow(window.handle, 1000, 700);
  frame();
  EXPECT_EQ(presentedFrame().width, 1000);
  altEnter();
  frame();
  altEnter();
  frame();
  frame();
  EXPECT_EQ(presentedFrame().width, 1000);
  EXPECT_EQ(presentedFrame().height, 700);
}

TEST(FrameLimiterTest, FramesAreDueOnePeriodApartAndALateFrameMovesTheSchedule) {
  FrameLimiter limiter;
  const int64_t ms = 1000000;
  EXPECT_EQ(limiter.sleepAfterFrame(1000 * ms, 0), 0);  // no limit
  EXPECT_EQ(limiter.sleepAfterFrame(1000 * ms, 50), 20 * ms);
  EXPECT_EQ(limiter.sleepAfterFrame(1025 * ms, 50), 15 * ms);  // due at 1040
  EXPECT_EQ(limiter.sleepAfterFrame(1045 * ms, 50), 15 * ms);  // due at 1060: 5 ms late is absorbed
  EXPECT_EQ(limiter.sleepAfterFrame(1200 * ms, 50), 20 * ms);  // far behind: from now, no burst
}

}  // namespace
