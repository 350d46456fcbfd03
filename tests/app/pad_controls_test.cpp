// The pad as the walk's controls, on the headless back end's scripted pads:
// a full stick walks as far as a held key, a resting stick moves nothing,
// pulling the pad out stops it, several pads act as one (each through the
// dead zone first), Start and Back (tapped between two frames too);
// the dead zone's shape; the mouse's sensitivity.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/pad_controls.h"
#include "tests/app/app_fixture.h"

using Outcome = MainLoop::Outcome;
using platform::GamepadState;
namespace headless = platform::headless;

namespace {

constexpr int64_t kFrameNanoseconds = 16'666'667;

struct Camera {
  float posX;
  float posY;
  float heading;
  float eyeHeight;
  bool operator==(const Camera&) const = default;
};

class PadProgram : public RunningProgram {
 protected:
  void SetUp() override {
    RunningProgram::SetUp();
    ASSERT_TRUE(input.openPads());
  }

  // Frames of 1/60 s each.
  void frames(int count) {
    for (int i = 0; i < count; ++i) {
      platform::advanceFakeClockNanoseconds(kFrameNanoseconds);
      ASSERT_EQ(loop->pass(), Outcome::running);
    }
  }

  Camera camera() const { return {game->posX, game->posY, game->heading, game->eyeHeight}; }
};

TEST_F(PadProgram, FullStickWalksTurnsAndClimbsAsFarAsTheKeys) {
  // Each control held for one second on the same clock, with and without
  // smoothing: first by the key, then by the pad alone.
  struct Case {
    const char* name;
    uint32_t key;
    platform::GamepadAxis axis;
    int16_t value;
  };
  const Case cases[] = {
      {"forward", 38, platform::kPadLeftY, -32768},
      {"back", 40, platform::kPadLeftY, 32767},
      {"step right", 39, platform::kPadLeftX, 32767},
      {"eye up", 36, platform::kPadTriggerRight, 32767},
      {"eye down", 35, platform::kPadTriggerLeft, 32767},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool smooth : {true, false}) {
      TearDown();
      SetUp();
      game->smoothMotion = smooth;
      game->eyeHeight = 3000.0f;  // room to go down
      headless::postKeyDown(c.key);
      platform::drainMessages();  // held from the first frame on, as the pad is
      frames(60);
      const Camera byKey = camera();

      TearDown();
      SetUp();
      game->smoothMotion = smooth;
      game->eyeHeight = 3000.0f;
      const int pad = headless::plugPad();
      headless::setPadAxis(pad, c.axis, c.value);
      frames(60);
      EXPECT_EQ(camera(), byKey) << "smooth " << smooth;
      EXPECT_NE(camera(), (Camera{4000.0f, 4000.0f, 0.001f, 3000.0f}));
    }
  }
}

TEST_F(PadProgram, FullRightStickTurnsAsABriskMouse) {
  game->smoothMotion = false;
  const int pad = headless::plugPad();
  headless::setPadAxis(pad, platform::kPadRightX, 32767);
  frames(1);
  // 4 counts a frame at 640 pixels: 4 x 1000 / 640 = 6 radians per second,
  // to the right (towards decreasing heading).
  EXPECT_EQ(game->turnRate, -6.0f);
  EXPECT_EQ(padTurnCounts(640), 4);
  EXPECT_EQ(padTurnCounts(1280), 7);  // 7 x 1000 / 1280 = 5
  EXPECT_EQ(padTurnCounts(320), 2);   // 2 x 1000 / 320 = 6
}

TEST_F(PadProgram, KeyAndStickTogetherAreNoFasterThanEither) {
  game->smoothMotion = false;
  const int pad = headless::plugPad();
  headless::setPadAxis(pad, platform::kPadLeftY, -32768);
  headless::postKeyDown(38);
  platform::drainMessages();
  frames(1);
  EXPECT_NEAR(game->velocityY, 10000.0f, 1.0f);
  // Opposed, they cancel.
  headless::postKeyUp(38);
  headless::postKeyDown(40);
  platform::drainMessages();
  frames(1);
  EXPECT_NEAR(game->velocityY, 0.0f, 1.0f);
}

TEST_F(PadProgram, RestingSticksInsideTheDeadZoneMoveNothing) {
  const int pad = headless::plugPad();
  // Worn sticks and triggers that do not come back to the centre (about 0.17
  // of full reach, under the dead zone of 0.2).
  headless::setPadAxis(pad, platform::kPadLeftX, 4000);
  headless::setPadAxis(pad, platform::kPadLeftY, -4000);
  headless::setPadAxis(pad, platform::kPadRightX, -5600);
  headless::setPadAxis(pad, platform::kPadTriggerLeft, 6000);
  headless::setPadAxis(pad, platform::kPadTriggerRight, 6500);
  const Camera before = camera();
  frames(600);
  EXPECT_EQ(camera(), before);
  EXPECT_EQ(game->velocityX, 0.0f);
  EXPECT_EQ(game->velocityY, 0.0f);
}

TEST_F(PadProgram, PullingThePadOutStopsTheWalk) {
  game->smoothMotion = false;
  const int pad = headless::plugPad();
  headless::setPadAxis(pad, platform::kPadLeftY, -32768);
  frames(10);
  ASSERT_GT(game->posY, 4100.0f);
  headless::unplugPad(pad);
  frames(1);
  const Camera stopped = camera();
  frames(30);
  EXPECT_EQ(camera(), stopped);
  EXPECT_EQ(game->velocityY, 0.0f);
}

TEST_F(PadProgram, PadsPluggedInWhileRunningActAsOne) {
  game->smoothMotion = false;
  frames(2);
  const int first = headless::plugPad();
  headless::setPadAxis(first, platform::kPadLeftY, -32768);
  frames(1);
  EXPECT_NEAR(game->velocityY, 10000.0f, 1.0f);
  // A second pad, also full forward and to the right: forward stays one
  // step, and the sideways step comes in.
  const int second = headless::plugPad();
  headless::setPadAxis(second, platform::kPadLeftY, -32768);
  headless::setPadAxis(second, platform::kPadLeftX, 32767);
  frames(1);
  EXPECT_NEAR(game->velocityY, 10000.0f, 10.0f);
  EXPECT_NEAR(game->velocityX, 5000.0f, 20.0f);
  headless::unplugPad(first);
  headless::setPadAxis(second, platform::kPadLeftY, 0);
  frames(1);
  EXPECT_NEAR(game->velocityY, 5.0f, 1.0f);  // 5000 x sin(0.001)
  EXPECT_NEAR(game->velocityX, 5000.0f, 1.0f);
}

TEST_F(PadProgram, StartShowsThePanelOncePerPressAndBackLeaves) {
  const int pad = headless::plugPad();
  headless::setPadButton(pad, platform::kPadStart, true);
  frames(3);
  EXPECT_EQ(game->helpVisible, 1);
  headless::setPadButton(pad, platform::kPadStart, false);
  frames(1);
  headless::setPadButton(pad, platform::kPadStart, true);
  frames(1);
  EXPECT_EQ(game->helpVisible, 0);
  EXPECT_TRUE(game->helpDirty);

  headless::setPadButton(pad, platform::kPadBack, true);
  const uint64_t presentsBefore = headless::copyPresentCount();
  EXPECT_EQ(loop->pass(), Outcome::ended);
  EXPECT_EQ(headless::copyPresentCount(), presentsBefore + 1);
}

// However many frames Start is held, odd or even, the panel shows once and
// stays shown after the release.
TEST_F(PadProgram, StartHeldOverManyFramesTogglesThePanelOnce) {
  for (const int held : {1, 2, 3, 4, 10}) {
    SCOPED_TRACE(std::to_string(held) + " frames held");
    TearDown();
    SetUp();
    const int pad = headless::plugPad();
    frames(1);
    headless::setPadButton(pad, platform::kPadStart, true);
    frames(held);
    EXPECT_EQ(game->helpVisible, 1);
    headless::setPadButton(pad, platform::kPadStart, false);
    frames(2);
    EXPECT_EQ(game->helpVisible, 1);
  }
}

// Start and Back pressed and let go again between two frames, as a quick
// tap at a low frame rate is: Start shows the panel, tapped in two frames
// running it shows and hides it, and Back leaves.
TEST_F(PadProgram, StartAndBackTappedBetweenTwoFramesCount) {
  const int pad = headless::plugPad();
  const auto tapPad = [pad](platform::GamepadButton button) {
    headless::setPadButton(pad, button, true);
    headless::setPadButton(pad, button, false);
  };
  frames(1);
  tapPad(platform::kPadStart);
  frames(1);
  EXPECT_EQ(game->helpVisible, 1);
  EXPECT_TRUE(game->helpDirty);
  tapPad(platform::kPadStart);
  frames(1);
  EXPECT_EQ(game->helpVisible, 0);
  frames(2);
  EXPECT_EQ(game->helpVisible, 0);
  // Held, then let go and pressed again between two frames: a second press.
  headless::setPadButton(pad, platform::kPadStart, true);
  frames(1);
  EXPECT_EQ(game->helpVisible, 1);
  headless::setPadButton(pad, platform::kPadStart, false);
  headless::setPadButton(pad, platform::kPadStart, true);
  frames(1);
  EXPECT_EQ(game->helpVisible, 0);
  headless::setPadButton(pad, platform::kPadStart, false);

  tapPad(platform::kPadBack);
  EXPECT_EQ(loop->pass(), Outcome::ended);
}

// Two pads, each resting a little off centre within the dead zone, move
// nothing together; with one of them pushed, the walk is that pad's alone.
TEST_F(PadProgram, TwoPadsRestingOffCentreAddUpToNothing) {
  game->smoothMotion = false;
  // 0.16 and 0.15 of full reach off centre, inside the zone of 0.2; added,
  // twice that, outside it.
  const int first = headless::plugPad();
  const int second = headless::plugPad();
  for (const int pad : {first, second}) {
    headless::setPadAxis(pad, platform::kPadLeftY, -5000);
    headless::setPadAxis(pad, platform::kPadLeftX, 2000);
    headless::setPadAxis(pad, platform::kPadRightX, 5000);
  }
  const Camera before = camera();
  frames(30);
  EXPECT_EQ(camera(), before);

  // The second pushed full ahead: the first's drift adds nothing sideways.
  headless::setPadAxis(second, platform::kPadLeftY, -32768);
  headless::setPadAxis(second, platform::kPadLeftX, 0);
  headless::setPadAxis(second, platform::kPadRightX, 0);
  frames(1);
  EXPECT_NEAR(game->velocityY, 10000.0f, 1.0f);
  EXPECT_NEAR(game->velocityX, -10.0f, 1.0f);  // -10000 x sin(0.001): no step sideways
  EXPECT_EQ(game->turnRate, 0.0f);
}

TEST_F(PadProgram, WithoutGamepadSupportTheWalkGoesOn) {
  input.releaseAll();
  ASSERT_TRUE(input.create(&window, false, true));
  headless::failGamepadStart(true);
  EXPECT_FALSE(input.openPads());
  headless::setPadAxis(headless::plugPad(), platform::kPadLeftY, -32768);
  const Camera before = camera();
  frames(5);
  EXPECT_EQ(camera(), before);
}

TEST(PadMotion, RadialDeadZoneKeepsTheDirectionAndReachesFull) {
  struct Case {
    int16_t x;
    int16_t y;
    double forward;
    double strafe;
  };
  const auto diagonal = [](double value) { return (std::hypot(value, value) / 32767.0 - 0.2) / 0.8 / std::sqrt(2.0); };
  const Case cases[] = {
      {0, 0, 0.0, 0.0},
      {6000, 0, 0.0, 0.0},             // inside along one axis
      {4000, -4000, 0.0, 0.0},         // inside on the diagonal (0.173)
      {5000, -5000, diagonal(5000), diagonal(5000)},  // 0.216: just outside, radially
      {0, -32768, 1.0, 0.0},           // full forward: exactly one
      {32767, 0, 0.0, 1.0},            // full right
      {0, 32767, -1.0, 0.0},           // full back
      {32767, -32768, 1 / std::sqrt(2.0), 1 / std::sqrt(2.0)},  // the corner of a square gate counts as full
      {20000, -20000, diagonal(20000), diagonal(20000)},
      {0, -16384, (16384.0 / 32767.0 - 0.2) / 0.8, 0.0},
  };
  for (const Case& c : cases) {
    GamepadState state;
    state.axes[platform::kPadLeftX] = c.x;
    state.axes[platform::kPadLeftY] = c.y;
    const PadMotion motion = padMotion(state, 0.2);
    EXPECT_NEAR(motion.forward, c.forward, 1e-12) << c.x << "," << c.y;
    EXPECT_NEAR(motion.strafe, c.strafe, 1e-12) << c.x << "," << c.y;
  }
  GamepadState full;
  full.axes[platform::kPadLeftY] = -32768;
  EXPECT_EQ(padMotion(full, 0.2).forward, 1.0);  // exactly, so that every frame gets its step
  EXPECT_EQ(padMotion(full, 0.0).forward, 1.0);
}

TEST(CarriedSteps, FractionsAddUpAndWholeAmountsPassUnchanged) {
  struct Case {
    double amount;
    int frames;
    int32_t total;
  };
  for (const Case c : {Case{0.5, 10, 5}, Case{1.0 / 3.0, 9, 3}, Case{-0.25, 8, -2}, Case{2.5, 4, 10}, Case{0.1, 100, 10}}) {
    CarriedSteps steps;
    int32_t total = 0;
    for (int i = 0; i < c.frames; ++i) {
      const int32_t step = steps.take(c.amount);
      EXPECT_LE(std::abs(step), static_cast<int32_t>(std::ceil(std::abs(c.amount))));
      total += step;
    }
    EXPECT_EQ(total, c.total) << c.amount;
  }
  MouseTurn mouse;
  for (int32_t counts : {0, 1, -7, 123456, -2000000}) EXPECT_EQ(mouse.counts(counts), counts);
}

TEST_F(RunningProgram, MouseSensitivityScalesCountsAndCarriesFractions) {
  game->smoothMotion = false;
  loop->mouse.sensitivity = 0.5;
  int32_t counted = 0;
  for (int frame = 0; frame < 8; ++frame) {
    headless::moveMouse(3);
    platform::advanceFakeClockNanoseconds(10'000'000);
    frameAfterMessages();
    // 1.5 counts a frame: 2 and 1 by turns (the turn rule sees whole counts).
    const int32_t seen = game->turnRate == -3.0f ? 2 : game->turnRate == -1.0f ? 1 : 0;
    EXPECT_NE(seen, 0) << "turn rate " << game->turnRate;
    counted += seen;
  }
  EXPECT_EQ(counted, 12);
}

}  // namespace
