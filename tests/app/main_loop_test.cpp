// The main loop driven pass by pass on the headless back end: key commands,
// held keys, the panel, presentation, display modes, Escape, closing, the
// inactive state and the frame limit's sleeps.
#include <gtest/gtest.h>

#include <algorithm>

#include <vector>

#include "app/main_loop.h"
#include "lib/platform/headless/headless_clock.h"
#include "tests/app/app_fixture.h"

using Outcome = MainLoop::Outcome;

TEST_F(RunningProgram, KeysPressedBetweenTwoFramesApplyOnlyTheLast) {
  tap('B');
  tap('F');
  frameAfterMessages();
  EXPECT_TRUE(game->extraBuffering);
  EXPECT_FALSE(game->smoothMotion);
  EXPECT_TRUE(game->helpDirty);
}

TEST_F(RunningProgram, CyclingCommandsReturnToTheirStart) {
  struct Case {
    uint32_t key;
    int presses;
    int32_t Game::*field;
    std::vector<int32_t> seen;
  };
  const Case cases[] = {
      {'L', 4, &Game::bilinearMode, {2, 3, 0, 1}},
      {'M', 3, &Game::mipMode, {0, 1, 2}},
      {'H', 2, &Game::helpVisible, {1, 0}},
      {'V', 2, &Game::collisionEnabled, {0, 1}},
      {'W', 2, &Game::wallsEnabled, {0, 1}},
  };
  for (const Case& c : cases) {
    for (int press = 0; press < c.presses; ++press) {
      tap(c.key);
      frameAfterMessages();
      EXPECT_EQ(game->*c.field, c.seen[press]) << "key " << char(c.key) << " press " << press + 1;
      EXPECT_TRUE(game->helpDirty);
    }
  }
}

TEST_F(RunningProgram, KeysOutsideTheTableChangeNothing) {
  for (uint32_t key : {uint32_t('Q'), uint32_t(117) /* F6 */, uint32_t(0x1FF)}) {
    tap(key);
    frameAfterMessages();
    EXPECT_FALSE(game->helpDirty) << key;
    EXPECT_TRUE(game->extraBuffering);
    EXPECT_TRUE(game->smoothMotion);
    EXPECT_EQ(game->bilinearMode, 1);
    EXPECT_EQ(game->mipMode, 2);
    EXPECT_EQ(screen.width, 640);
  }
  // helpDirty lasts one frame: the next frame without a command clears it.
  tap('B');
  frameAfterMessages();
  EXPECT_TRUE(game->helpDirty);
  frameAfterMessages();
  EXPECT_FALSE(game->helpDirty);
}

TEST_F(RunningProgram, KeySSwitchesPresentFromCopyToFlipAndBack) {
  frameAfterMessages();
  EXPECT_FALSE(platform::headless::lastPresentWasFlip());
  tap('S');
  frameAfterMessages();
  EXPECT_TRUE(platform::headless::lastPresentWasFlip());
  EXPECT_TRUE(game->helpDirty);
  tap('S');
  frameAfterMessages();
  EXPECT_FALSE(platform::headless::lastPresentWasFlip());
}

TEST_F(RunningProgram, HeldKeysMoveInTableOrderAndOppositesCancel) {
  // Without smoothing the velocities follow the inputs of one frame.
  game->smoothMotion = false;
  platform::headless::postKeyDown(37);  // Left
  platform::headless::postKeyDown(39);  // Right
  platform::headless::postKeyDown(38);  // Up
  platform::headless::postKeyDown(36);  // Home
  platform::headless::postKeyDown(35);  // End
  platform::advanceFakeClockNanoseconds(10'000'000);
  frameAfterMessages();
  // Left and Right cancel, as do Home and End; Up alone moves along +y.
  EXPECT_NEAR(game->velocityY, 10000.0f, 1.0f);
  EXPECT_NEAR(game->velocityX, -10.0f, 1.0f);  // -10000 * sin(0.001)
  EXPECT_EQ(game->climbSpeed, 0.0f);
  EXPECT_GT(game->posY, 4000.0f);
}

TEST_F(RunningProgram, MouseMotionToTheRightTurnsTowardsDecreasingHeading) {
  game->smoothMotion = false;
  platform::headless::moveMouse(3);
  platform::advanceFakeClockNanoseconds(10'000'000);
  frameAfterMessages();
  // 3 counts at 640 pixels give a target of -4 rad/s (truncated -4.6875).
  EXPECT_EQ(game->turnRate, -4.0f);
  EXPECT_LT(game->heading, 0.001f + 6.2831855f);
  EXPECT_GT(game->heading, 6.0f);  // wrapped below 0 to just under 2 pi
}

TEST_F(RunningProgram, EscapeEndsTheLoopAfterTheNextDrainWithoutAnotherFrame) {
  ASSERT_EQ(loop->pass(), Outcome::running);
  platform::headless::postKeyDown(27);
  const uint64_t presentsBefore = platform::headless::copyPresentCount();
  EXPECT_EQ(loop->pass(), Outcome::ended);  // this pass's frame runs, its drain sees Escape
  EXPECT_EQ(platform::headless::copyPresentCount(), presentsBefore + 1);
  EXPECT_EQ(loop->run(), Outcome::ended);  // tested again before the loop: no frame at all
  EXPECT_EQ(platform::headless::copyPresentCount(), presentsBefore + 1);
}

TEST_F(RunningProgram, ClosingTheWindowEndsTheLoopAtTheNextPass) {
  platform::headless::postCloseRequest();
  EXPECT_EQ(loop->pass(), Outcome::running);  // the drain destroys the window
  EXPECT_EQ(window.handle, nullptr);
  const uint64_t presentsBefore = platform::headless::copyPresentCount();
  EXPECT_EQ(loop->pass(), Outcome::ended);
  EXPECT_EQ(platform::headless::copyPresentCount(), presentsBefore);
}

TEST_F(RunningProgram, InactiveWindowDrawsNothingAndAppliesNoCommand) {
  platform::headless::postActivation(false);
  ASSERT_EQ(loop->pass(), Outcome::running);
  ASSERT_FALSE(window.active);

  const uint64_t presentsBefore = platform::headless::copyPresentCount();
  const uint64_t waitsBefore = platform::headless::waitCount();
  // While the loop waits, two seconds pass, B is pressed and the window is
  // activated again.
  platform::headless::setWaitHook([] {
    platform::advanceFakeClockNanoseconds(2'000'000'000);
    tap('B');
    platform::headless::postActivation(true);
  });
  ASSERT_EQ(loop->pass(), Outcome::running);
  EXPECT_EQ(platform::headless::copyPresentCount(), presentsBefore);
  EXPECT_EQ(platform::headless::waitCount(), waitsBefore + 1);
  EXPECT_TRUE(game->extraBuffering);  // the key waits in the window
  EXPECT_EQ(window.pendingKey, 'B');
  // The pass measured its step before blocking.
  EXPECT_EQ(game->lastCounter, 5'000'000'000);
  ASSERT_TRUE(window.active);

  platform::headless::setWaitHook(nullptr);
  platform::advanceFakeClockNanoseconds(500'000'000);
  ASSERT_EQ(loop->pass(), Outcome::running);
  EXPECT_EQ(platform::headless::copyPresentCount(), presentsBefore + 1);
  EXPECT_FALSE(game->extraBuffering);  // applied once active again
  // The first frame measures from the last waiting pass: the final wait and
  // what came after it.
  EXPECT_FLOAT_EQ(game->timeStep, 2.5f);
}

TEST_F(RunningProgram, F1SetsTheSmallModeAndThePanelSaysInOneLineThatItNeedsMore) {
  game->language = 1;
  tap('H');
  frameAfterMessages();
  tap(112);  // F1
  frameAfterMessages();
  ASSERT_NE(screen.back, nullptr);
  EXPECT_EQ(screen.back->width, 320);
  EXPECT_EQ(screen.back->height, 240);
  EXPECT_TRUE(game->helpDirty);
  EXPECT_EQ(game->viewWidth, 320.0f);
  const auto frame = platform::headless::presentedFrame();
  EXPECT_EQ(frame.width, 320);
  EXPECT_EQ(frame.height, 240);
  // No panel cut at the screen's edge: one line in the header colour, which
  // ends inside the screen.
  int labelPixels = 0;
  int headerPixels = 0;
  int headerRight = 0;
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 320; ++x) {
      labelPixels += presentedPixel(x, y) == 0x0000C864u;
      if (presentedPixel(x, y) == 0x00C80064u) {
        ++headerPixels;
        headerRight = std::max(headerRight, x);
      }
    }
  }
  EXPECT_EQ(labelPixels, 0);
  EXPECT_GT(headerPixels, 50);
  EXPECT_LT(headerRight, 316);
  ASSERT_NE(game->helpSurface, nullptr);
  EXPECT_LE(game->helpSurface->width, 320);
}

TEST_F(RunningProgram, RefusedDisplayModeEndsTheFrame) {
  platform::headless::failNext("setDisplayMode");
  tap(113);  // F2
  platform::drainMessages();
  EXPECT_EQ(loop->frame(), Outcome::modeRefused);
}

TEST_F(RunningProgram, EscapeTappedWithinOneDrainEndsTheLoop) {
  // Down and up of Escape arrive in the same drain, alone or followed by
  // another key; either way the drain saw the key go down.
  struct Case {
    const char* name;
    bool keyAfter;
  };
  for (const Case c : {Case{"alone", false}, Case{"then another key", true}}) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    ASSERT_EQ(loop->pass(), Outcome::running);
    tap(27);
    if (c.keyAfter) tap('B');
    const uint64_t presentsBefore = platform::headless::copyPresentCount();
    ASSERT_EQ(loop->pass(), Outcome::ended);
    EXPECT_FALSE(window.keyDown[27]);
    EXPECT_EQ(loop->run(), Outcome::ended);  // no further frame
    EXPECT_EQ(platform::headless::copyPresentCount(), presentsBefore + 1);
  }
}

// On the settable real clock, which moves only when slept (and by 1 us a
// reading, so that waiting for it without sleeping would end): a limit by
// copy sleeps once after every frame for the rest of its period, and neither
// no limit nor the flip, which already waits for the display, sleeps at all.
TEST_F(RunningProgram, TheFrameLimitSleepsOutEachPeriodByCopyAndNeverInFlipMode) {
  constexpr int kFrames = 10;
  constexpr int64_t kPeriod = 20'000'000;  // 50 frames a second
  constexpr int64_t kReadingStep = 1'000;
  struct Case {
    const char* name;
    int32_t fpsLimit;
    bool flip;
    bool sleeps;
  };
  for (const Case c : {Case{"limit by copy", 50, false, true}, Case{"no limit", 0, false, false},
                       Case{"limit in flip mode", 50, true, false}}) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    loop->fpsLimit = c.fpsLimit;
    loop->flipMode = c.flip;
    platform::headless::useSettableRealClock(true);
    platform::headless::setSettableRealClockNanoseconds(1'000'000'000);
    platform::headless::setRealClockStepPerReading(kReadingStep);
    for (int i = 0; i < kFrames; ++i) ASSERT_EQ(loop->pass(), Outcome::running);
    const std::vector<int64_t> sleeps = platform::headless::sleepsTaken();
    // A frame reads the clock a few times (for the notices and the start of
    // the drawing, for its end, for the limit), not again and again.
    EXPECT_LE(platform::headless::realClockReadings(), uint64_t{3 * kFrames});
    if (!c.sleeps) {
      EXPECT_TRUE(sleeps.empty()) << sleeps.size() << " sleeps";
      continue;
    }
    ASSERT_EQ(sleeps.size(), size_t{kFrames});
    for (const int64_t sleep : sleeps) {
      // The period less the few readings since the last frame was due.
      EXPECT_LE(sleep, kPeriod);
      EXPECT_GE(sleep, kPeriod - 10 * kReadingStep);
    }
  }
}
