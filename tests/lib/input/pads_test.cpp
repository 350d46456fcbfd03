// The pads taken together as one: each pad's sticks through the dead zone
// before they are added, so that pads resting a little off centre add up to
// nothing; what comes out, through the dead zone again, is the sum of what
// each pad gives; a lone pad is read as it is; triggers, buttons and presses.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lib/input/input.h"
#include "lib/input/pad_dead_zone.h"
#include "lib/platform/headless/headless_events.h"

namespace {

namespace headless = platform::headless;
using platform::GamepadState;

constexpr double kDeadZone = 0.2;

int16_t axis(double reach) { return static_cast<int16_t>(std::lround(reach * 32767.0)); }

GamepadState stick(double leftX, double leftY, double rightX = 0.0) {
  GamepadState state;
  state.axes[platform::kPadLeftX] = axis(leftX);
  state.axes[platform::kPadLeftY] = axis(leftY);
  state.axes[platform::kPadRightX] = axis(rightX);
  return state;
}

// A stick's (x, y) after the dead zone.
void afterDeadZone(const GamepadState& state, int first, double& x, double& y) {
  x = pad::reach(state.axes[first]);
  y = pad::reach(state.axes[first + 1]);
  pad::throughDeadZone(x, y, kDeadZone);
}

class PadsTogether : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::resetEvents();
    ASSERT_TRUE(input.openPads());
    input.padDeadZone = kDeadZone;
  }
  void TearDown() override {
    input.closePads();
    headless::resetEvents();
  }

  void plug(const GamepadState& state) {
    const int id = headless::plugPad();
    for (int a = 0; a < platform::kPadAxisCount; ++a) {
      headless::setPadAxis(id, static_cast<platform::GamepadAxis>(a), state.axes[a]);
    }
    for (int b = 0; b < platform::kPadButtonCount; ++b) {
      if (state.held(static_cast<platform::GamepadButton>(b))) {
        headless::setPadButton(id, static_cast<platform::GamepadButton>(b), true);
      }
    }
  }

  KRVInput input;
};

TEST_F(PadsTogether, EachPadsSticksGoThroughTheDeadZoneBeforeTheyAreAdded) {
  struct Case {
    const char* name;
    std::vector<GamepadState> pads;
    double leftX;  // the left stick after the dead zone
    double leftY;
    double rightX;
  };
  const double half = (0.5 - kDeadZone) / (1.0 - kDeadZone);  // what a stick pushed halfway gives
  const Case cases[] = {
      {"two pads resting off centre the same way", {stick(0.0, -0.15, 0.12), stick(0.05, -0.15, 0.12)}, 0.0, 0.0, 0.0},
      {"three pads resting off centre", {stick(0.1, 0.1), stick(0.1, 0.1), stick(0.1, 0.1)}, 0.0, 0.0, 0.0},
      {"one resting, one pushed halfway", {stick(0.0, -0.15), stick(0.5, 0.0)}, half, 0.0, 0.0},
      {"two pushed halfway the same way", {stick(0.0, -0.5), stick(0.0, -0.5)}, 0.0, -2 * half, 0.0},
      {"two pushed halfway at right angles", {stick(0.5, 0.0), stick(0.0, 0.5)}, half, half, 0.0},
      {"full each way", {stick(0.0, -1.0), stick(0.0, 1.0)}, 0.0, 0.0, 0.0},
      {"full the same way: full, no more", {stick(0.0, -1.0), stick(0.0, -1.0)}, 0.0, -1.0, 0.0},
      {"full ahead and full to the right", {stick(0.0, -1.0), stick(1.0, 0.0)}, std::sqrt(0.5), -std::sqrt(0.5), 0.0},
      {"the right stick alike", {stick(0.0, 0.0, 0.5), stick(0.0, 0.0, 0.5)}, 0.0, 0.0, 2 * half},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    for (const GamepadState& state : c.pads) plug(state);
    input.pollPads();
    double x = 0.0;
    double y = 0.0;
    afterDeadZone(input.padState(), platform::kPadLeftX, x, y);
    // Within the axes' steps.
    EXPECT_NEAR(x, c.leftX, 1e-4);
    EXPECT_NEAR(y, c.leftY, 1e-4);
    double turnX = 0.0;
    double turnY = 0.0;
    afterDeadZone(input.padState(), platform::kPadRightX, turnX, turnY);
    EXPECT_NEAR(turnX, c.rightX, 1e-4);
    EXPECT_EQ(turnY, 0.0);
    if (c.leftX == 0.0 && c.leftY == 0.0) {
      EXPECT_EQ(x, 0.0);
      EXPECT_EQ(y, 0.0);
    }
  }
  // A full stick stays exactly full: every frame gets its whole step.
  TearDown();
  SetUp();
  plug(stick(0.0, -1.0));
  plug(stick(0.0, 0.0));
  input.pollPads();
  double x = 0.0;
  double y = 0.0;
  afterDeadZone(input.padState(), platform::kPadLeftX, x, y);
  EXPECT_EQ(y, -1.0);
}

TEST_F(PadsTogether, ALonePadIsReadAsItIs) {
  GamepadState state = stick(0.13, -0.61, 0.05);
  state.axes[platform::kPadTriggerLeft] = 1234;
  state.buttons = 1u << platform::kPadA;
  plug(state);
  input.pollPads();
  GamepadState expected = state;
  expected.pressed = 1u << platform::kPadA;
  EXPECT_EQ(input.padState(), expected);
}

TEST_F(PadsTogether, TriggersButtonsAndPressesOfAnyPad) {
  const int first = headless::plugPad();
  const int second = headless::plugPad();
  headless::setPadAxis(first, platform::kPadTriggerLeft, 30000);
  headless::setPadAxis(second, platform::kPadTriggerLeft, 2000);
  headless::setPadAxis(second, platform::kPadTriggerRight, 20000);
  headless::setPadButton(first, platform::kPadA, true);
  // Start tapped on the second pad: down and up again before the read.
  headless::setPadButton(second, platform::kPadStart, true);
  headless::setPadButton(second, platform::kPadStart, false);
  input.pollPads();
  const GamepadState& all = input.padState();
  EXPECT_EQ(all.axes[platform::kPadTriggerLeft], 30000);
  EXPECT_EQ(all.axes[platform::kPadTriggerRight], 20000);
  EXPECT_EQ(all.buttons, 1u << platform::kPadA);
  EXPECT_EQ(all.pressed, (1u << platform::kPadA) | (1u << platform::kPadStart));
  // A press is of one read.
  input.pollPads();
  EXPECT_EQ(input.padState().pressed, 0u);
  EXPECT_EQ(input.padState().buttons, 1u << platform::kPadA);
}

}  // namespace
