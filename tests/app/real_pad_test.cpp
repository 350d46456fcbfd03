// The pad on the SDL back end, with SDL's virtual joysticks standing in for
// hardware, in a real window (run under Xvfb by real_window_pad_test.sh):
// plugged in while the walk runs, a full stick walks as far as Up on the same
// frames and clock; pulled out, the walk stops; a resting stick moves nothing
// over 600 frames; two pads at once; Start and Back tapped between two
// frames; SDL_GAMECONTROLLERCONFIG maps a joystick SDL does not know.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/globals.h"
#include "app/main_loop.h"
#include "lib/display/surface.h"
#include "lib/platform/i_gamepad.h"
#include "lib/platform/i_clock.h"
#include "lib/platform/i_replay.h"
#include "lib/platform/i_window.h"
#include "lib/platform/keymap.h"
#include "lib/platform/testing/virtual_pad.h"
#include "world/game.h"

namespace {

using Outcome = MainLoop::Outcome;
namespace pads = platform::sdl_test;

constexpr int64_t kFrameNanoseconds = 16'666'667;

struct Camera {
  float posX;
  float posY;
  float heading;
  bool operator==(const Camera&) const = default;
};

class RealPad : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::useFakeClock(true);
    platform::setFakeClockNanoseconds(5'000'000'000);
    ASSERT_TRUE(window.open("Vantorel", platform::currentInstance()));
    ASSERT_TRUE(screen.create(nullptr));
    ASSERT_TRUE(screen.setMode(window.handle, 0, 640, 480, 32));
    ASSERT_TRUE(input.create(&window, false, true));
    ASSERT_TRUE(input.openPads());
    const auto previousFolder = std::filesystem::current_path();
    std::filesystem::current_path(VANTOREL_TEST_TEXTURES);
    game = new Game(&screen);
    std::filesystem::current_path(previousFolder);
    game->smoothMotion = false;
    loop = new MainLoop(*game);
    for (int i = 0; i < 200 && !window.active; ++i) {
      platform::drainMessages();
      platform::sleepNanoseconds(10'000'000);
    }
    ASSERT_TRUE(window.active);
  }

  void TearDown() override {
    for (int handle : plugged) pads::unplugVirtual(handle);
    delete loop;
    delete game;
    input.releaseAll();
    screen.destroy();
    window.close();
    platform::useFakeClock(false);
  }

  int plug() {
    const int handle = pads::plugVirtualPad();
    EXPECT_GE(handle, 0);
    plugged.push_back(handle);
    // A virtual joystick's axes start at 0, which SDL reads as a trigger
    // pulled half way: released triggers are at the bottom of their travel.
    pads::setVirtualAxis(handle, platform::kPadTriggerLeft, -32768);
    pads::setVirtualAxis(handle, platform::kPadTriggerRight, -32768);
    return handle;
  }

  // Drains until this many pads are open (the hot-plug comes through the
  // drain); bounded.
  void waitForPads(int count) {
    for (int i = 0; i < 200 && platform::gamepadCount() != count; ++i) {
      platform::drainMessages();
      platform::sleepNanoseconds(5'000'000);
    }
    ASSERT_EQ(platform::gamepadCount(), count);
  }

  void frames(int count) {
    for (int i = 0; i < count; ++i) {
      platform::advanceFakeClockNanoseconds(kFrameNanoseconds);
      ASSERT_EQ(loop->pass(), Outcome::running);
    }
  }

  Camera camera() const { return {game->posX, game->posY, game->heading}; }

  Game* game = nullptr;
  MainLoop* loop = nullptr;
  std::vector<int> plugged;
};

TEST_F(RealPad, FullStickPluggedInWhileRunningWalksAsFarAsUp) {
  frames(5);
  const Camera start = camera();
  // Up held for one second, from the first of 60 frames.
  platform::postMessage(window.handle, platform::WM_KEYDOWN, platform::VK_UP, 1);
  platform::drainMessages();
  frames(60);
  platform::postMessage(window.handle, platform::WM_KEYUP, platform::VK_UP, 1);
  platform::drainMessages();
  const Camera byKey = camera();
  ASSERT_GT(byKey.posY, start.posY + 9000.0f);

  // Back to the start, then the pad, plugged in now.
  game->posX = start.posX;
  game->posY = start.posY;
  game->heading = start.heading;
  const int pad = plug();
  waitForPads(1);
  ASSERT_TRUE(pads::setVirtualAxis(pad, platform::kPadLeftY, -32768));
  platform::drainMessages();  // SDL takes the new position in its event pump
  frames(60);
  EXPECT_EQ(camera(), byKey);
}

TEST_F(RealPad, PullingThePadOutMidWalkStopsIt) {
  const int pad = plug();
  waitForPads(1);
  pads::setVirtualAxis(pad, platform::kPadLeftY, -32768);
  platform::drainMessages();
  frames(10);
  ASSERT_GT(game->posY, 4100.0f);
  ASSERT_TRUE(pads::unplugVirtual(pad));
  plugged.clear();
  waitForPads(0);
  frames(1);
  const Camera stopped = camera();
  frames(30);
  EXPECT_EQ(camera(), stopped);
}

TEST_F(RealPad, RestingStickInsideTheDeadZoneMovesNothingOver600Frames) {
  const int pad = plug();
  waitForPads(1);
  pads::setVirtualAxis(pad, platform::kPadLeftX, 4000);
  pads::setVirtualAxis(pad, platform::kPadLeftY, -4000);
  pads::setVirtualAxis(pad, platform::kPadRightX, -5600);
  pads::setVirtualAxis(pad, platform::kPadTriggerRight, 2 * 6000 - 32768);  // 6000 of 32767 pulled
  platform::drainMessages();
  const Camera before = camera();
  const float eye = game->eyeHeight;
  frames(600);
  EXPECT_EQ(camera(), before);
  EXPECT_EQ(game->eyeHeight, eye);
}

TEST_F(RealPad, TwoPadsAndStartAndBack) {
  const int first = plug();
  const int second = plug();
  waitForPads(2);
  pads::setVirtualAxis(first, platform::kPadLeftY, -32768);
  pads::setVirtualAxis(second, platform::kPadLeftX, 32767);
  pads::setVirtualButton(second, platform::kPadStart, true);
  platform::drainMessages();
  frames(1);
  EXPECT_NEAR(game->velocityY, 10000.0f, 10.0f);
  EXPECT_NEAR(game->velocityX, 5000.0f, 20.0f);
  EXPECT_EQ(game->helpVisible, 1);
  pads::setVirtualButton(first, platform::kPadBack, true);
  platform::drainMessages();
  platform::advanceFakeClockNanoseconds(kFrameNanoseconds);
  EXPECT_EQ(loop->pass(), Outcome::ended);
}

// Start and Back pressed and let go again before the next frame, each
// through its own drains (SDL sees the button go down and up): Start still
// shows the panel and Back still leaves.
TEST_F(RealPad, StartAndBackTappedBetweenTwoFramesCount) {
  const int pad = plug();
  waitForPads(1);
  frames(1);
  const auto tapBetweenFrames = [pad](platform::GamepadButton button) {
    pads::setVirtualButton(pad, button, true);
    platform::drainMessages();
    pads::setVirtualButton(pad, button, false);
    platform::drainMessages();
  };
  tapBetweenFrames(platform::kPadStart);
  frames(1);
  EXPECT_EQ(game->helpVisible, 1);
  frames(2);
  EXPECT_EQ(game->helpVisible, 1);
  tapBetweenFrames(platform::kPadBack);
  platform::advanceFakeClockNanoseconds(kFrameNanoseconds);
  EXPECT_EQ(loop->pass(), Outcome::ended);
}

TEST_F(RealPad, GameControllerConfigMapsAJoystickSdlDoesNotKnow) {
  // Without a mapping the plain stick is no pad.
  const int unmapped = pads::plugPlainStick();
  ASSERT_GE(unmapped, 0);
  for (int i = 0; i < 20; ++i) platform::drainMessages();
  EXPECT_EQ(platform::gamepadCount(), 0);
  pads::unplugVirtual(unmapped);

  // With one, its axis 0 walks (mapped as the left stick's y).
  const std::string guid = pads::plainStickGuid();
  ASSERT_FALSE(guid.empty());
  const std::string mapping = guid + ",Vantorel Plain Test Stick,a:b0,start:b1,back:b2,leftx:a1,lefty:a0,platform:Linux";
  setenv("SDL_GAMECONTROLLERCONFIG", mapping.c_str(), 1);
  platform::closeGamepads();
  ASSERT_TRUE(input.openPads());
  const int stick = pads::plugPlainStick();
  plugged.push_back(stick);
  waitForPads(1);
  pads::setVirtualAxis(stick, 0, -32768);
  platform::drainMessages();
  frames(1);
  unsetenv("SDL_GAMECONTROLLERCONFIG");
  EXPECT_NEAR(game->velocityY, 10000.0f, 10.0f);
}

}  // namespace
