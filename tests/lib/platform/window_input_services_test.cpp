// The seam's input devices on the headless back end: creation rules,
// acquisition tied to the foreground window, motion handed out once, lost
// devices, and references between devices and their system.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "lib/platform/headless/headless_events.h"
#include "lib/platform/i_mouse.h"
#include "lib/platform/i_window.h"

namespace {

using namespace platform;

// The mouse state as a read fills it in: three 32-bit counts and then four button bytes, 3 * 4 + 4
// = 16 bytes without padding.
struct MouseBytes {
  int32_t x;
  int32_t y;
  int32_t wheel;
  uint8_t buttons[4];
};
// A read is refused unless the size asked for is exactly the device's state size, so a struct of
// another size would make each read below fail at run time. This catches it when compiling.
static_assert(sizeof(MouseBytes) == kMouseStateBytes);

MessageResult plainProcedure(WindowHandle window, uint32_t message, MessageParam wParam, MessageLong lParam) {
  return defaultWindowProcedure(window, message, wParam, lParam);
}

// Each test starts with one shown window in the foreground and one input system. Devices are made
// by the tests themselves, because most of the rules concern the steps between creating a device
// and acquiring it.
class InputServices : public ::testing::Test {
 protected:
  void SetUp() override {
    // Some tests compare live, read and acquire counts with exact numbers, so nothing may be left
    // over from the test before.
    headless::resetEvents();
    WindowClass windowClass;
    windowClass.procedure = &plainProcedure;
    windowClass.instance = currentInstance();
    windowClass.className = "Input Test";
    ASSERT_TRUE(registerWindowClass(windowClass));
    window = createWindow("Input Test", "T", currentInstance(), WS_POPUP, 0, 0, 8, 8);
    // A device with the foreground flag can be acquired only while its window is in front, so the
    // window is shown before any test asks for one.
    showWindow(window);
    drainMessages();
    system = createInputSystem(currentInstance(), kInputVersion);
    ASSERT_NE(system, nullptr);
  }
  void TearDown() override { headless::resetEvents(); }

  // Takes a mouse through format and cooperative level but stops short of acquiring it, so a test
  // can act before the acquisition. The checks are EXPECT because a gtest ASSERT cannot be used in
  // a function that returns a value.
  InputDevice* readyMouse(uint32_t flags = DISCL_NONEXCLUSIVE | DISCL_FOREGROUND) {
    InputDevice* mouse = createInputDevice(system, InputDeviceKind::kSystemMouse);
    EXPECT_NE(mouse, nullptr);
    EXPECT_TRUE(setInputDataFormat(mouse, InputDataFormat::kMouse));
    EXPECT_TRUE(setInputCooperativeLevel(mouse, window, flags));
    return mouse;
  }

  static bool read(InputDevice* mouse, MouseBytes* out) {
    // The pattern is laid down before each read, so a field the read did not write shows up as
    // 0x5A5A5A5A instead of a believable zero.
    std::memset(out, 0x5A, sizeof *out);
    return readInputDeviceState(mouse, out, sizeof *out);
  }

  WindowHandle window = nullptr;
  InputSystem* system = nullptr;
};

TEST_F(InputServices, TheSystemNeedsAnInstanceAndTheRightVersion) {
  EXPECT_EQ(createInputSystem(nullptr, kInputVersion), nullptr);
  // The version is checked as well as the instance: a valid instance with another version number
  // still gives null.
  EXPECT_EQ(createInputSystem(currentInstance(), 0x0500), nullptr);
  EXPECT_EQ(createInputDevice(nullptr, InputDeviceKind::kSystemMouse), nullptr);
}

TEST_F(InputServices, FormatAndLevelMustFitTheDeviceAndWindow) {
  InputDevice* mouse = createInputDevice(system, InputDeviceKind::kSystemMouse);
  InputDevice* keyboard = createInputDevice(system, InputDeviceKind::kSystemKeyboard);
  // Each device kind takes only its own format. After these two refusals the mouse still has no
  // format, which the next acquisition depends on.
  EXPECT_FALSE(setInputDataFormat(mouse, InputDataFormat::kKeyboard));
  EXPECT_FALSE(setInputDataFormat(keyboard, InputDataFormat::kMouse));
  EXPECT_FALSE(acquireInputDevice(mouse)) << "no format yet";
  EXPECT_TRUE(setInputDataFormat(mouse, InputDataFormat::kMouse));
  EXPECT_FALSE(acquireInputDevice(mouse)) << "no cooperative level yet";

  EXPECT_FALSE(setInputCooperativeLevel(mouse, nullptr, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND));
  // The flags must name one of exclusive or nonexclusive and one of foreground or background. This
  // call has none of the second pair, the next has both of the first, and the one after has both
  // of the second.
  EXPECT_FALSE(setInputCooperativeLevel(mouse, window, DISCL_NONEXCLUSIVE));
  EXPECT_FALSE(setInputCooperativeLevel(mouse, window, DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND));
  EXPECT_FALSE(setInputCooperativeLevel(mouse, window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_BACKGROUND));
  EXPECT_TRUE(setInputCooperativeLevel(mouse, window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND));
  EXPECT_TRUE(acquireInputDevice(mouse));
  EXPECT_FALSE(setInputDataFormat(mouse, InputDataFormat::kMouse)) << "not while acquired";
}

TEST_F(InputServices, MotionIsReportedOnceAndOnlyWhileAcquired) {
  InputDevice* mouse = readyMouse();
  MouseBytes state;
  // This motion comes before the acquisition, so neither the refused read nor the first good one
  // may report the 100.
  headless::moveMouse(100);
  EXPECT_FALSE(read(mouse, &state)) << "not acquired";
  EXPECT_EQ(state.x, 0x5A5A5A5A) << "a failed read writes nothing";
  ASSERT_TRUE(acquireInputDevice(mouse));
  ASSERT_TRUE(read(mouse, &state));
  EXPECT_EQ(state.x, 0) << "motion before acquisition is dropped";

  // Motion adds up between reads: x is 3 - 10 = -7, y is -2 + 5 = 3, and the wheel stays at 120
  // because the second move does not turn it.
  headless::moveMouse(3, -2, 120);
  headless::moveMouse(-10, 5);
  ASSERT_TRUE(read(mouse, &state));
  EXPECT_EQ(state.x, -7);
  EXPECT_EQ(state.y, 3);
  EXPECT_EQ(state.wheel, 120);
  EXPECT_EQ(state.buttons[0], 0);
  // A read takes the motion with it, so a second read with no move in between finds zero.
  ASSERT_TRUE(read(mouse, &state));
  EXPECT_EQ(state.x, 0);
  EXPECT_EQ(state.y, 0);
}

TEST_F(InputServices, MotionPastThirtyTwoBitsIsClamped) {
  InputDevice* mouse = readyMouse();
  ASSERT_TRUE(acquireInputDevice(mouse));
  const int32_t big = std::numeric_limits<int32_t>::max();
  // The sum of x is 4 * 2147483647 = 8589934588. Cut to 32 bits it would wrap to -4, a small move
  // the wrong way, so it must stop at the limit. The sum of y stops at -2147483648, one below
  // -big.
  for (int i = 0; i < 4; ++i) headless::moveMouse(big, -big);
  MouseBytes state;
  ASSERT_TRUE(read(mouse, &state));
  EXPECT_EQ(state.x, big);
  EXPECT_EQ(state.y, std::numeric_limits<int32_t>::min());
}

TEST_F(InputServices, LeavingTheForegroundEndsTheAcquisition) {
  InputDevice* mouse = readyMouse();
  ASSERT_TRUE(acquireInputDevice(mouse));
  // These 5 are still unread when the window loses the foreground, and the 9 below arrive while it
  // is away. Neither may show up after the device is acquired again.
  headless::moveMouse(5);
  headless::postActivation(false);
  MouseBytes state;
  EXPECT_FALSE(read(mouse, &state));
  EXPECT_FALSE(acquireInputDevice(mouse)) << "refused while in the background";
  headless::moveMouse(9);
  headless::postActivation(true);
  EXPECT_FALSE(read(mouse, &state)) << "reactivation does not acquire by itself";
  ASSERT_TRUE(acquireInputDevice(mouse));
  ASSERT_TRUE(read(mouse, &state));
  EXPECT_EQ(state.x, 0) << "motion from before the loss and while away is gone";
}

TEST_F(InputServices, BackgroundDevicesReadWhileTheWindowIsAway) {
  // With the background flag the acquisition outlives the loss of the foreground, and motion made
  // meanwhile is still counted.
  InputDevice* mouse = readyMouse(DISCL_NONEXCLUSIVE | DISCL_BACKGROUND);
  ASSERT_TRUE(acquireInputDevice(mouse));
  headless::postActivation(false);
  headless::moveMouse(4);
  MouseBytes state;
  ASSERT_TRUE(read(mouse, &state));
  EXPECT_EQ(state.x, 4);
}

TEST_F(InputServices, AnInjectedReadFailureLosesTheDevice) {
  InputDevice* mouse = readyMouse();
  ASSERT_TRUE(acquireInputDevice(mouse));
  // Losing the device also drops unread motion: the read after the new acquisition gives 2, not 6
  // + 2 = 8.
  headless::moveMouse(6);
  ASSERT_TRUE(headless::failNextInputOperation("read"));
  MouseBytes state;
  EXPECT_FALSE(read(mouse, &state));
  EXPECT_FALSE(read(mouse, &state)) << "lost until acquired again";
  ASSERT_TRUE(acquireInputDevice(mouse));
  headless::moveMouse(2);
  ASSERT_TRUE(read(mouse, &state));
  EXPECT_EQ(state.x, 2);
  // Failed reads count too: the injected failure, the read while lost and the good one make 3.
  EXPECT_EQ(headless::inputReadCount(), 3u);
  EXPECT_EQ(headless::inputAcquireCount(), 2u);
}

TEST_F(InputServices, ReadsMustAskForTheWholeState) {
  InputDevice* mouse = readyMouse();
  ASSERT_TRUE(acquireInputDevice(mouse));
  // The buffer is sized for the keyboard, so the larger read below is refused for its size alone
  // and not for want of room.
  uint8_t bytes[kKeyboardStateBytes];
  // 12 bytes would hold x, y and the wheel but leave out the buttons. A partial state is refused,
  // not cut short.
  EXPECT_FALSE(readInputDeviceState(mouse, bytes, 12));
  EXPECT_FALSE(readInputDeviceState(mouse, bytes, sizeof bytes));
  EXPECT_FALSE(readInputDeviceState(mouse, nullptr, kMouseStateBytes));
  EXPECT_TRUE(readInputDeviceState(mouse, bytes, kMouseStateBytes));
}

TEST_F(InputServices, TheKeyboardReadsTheScriptedKeys) {
  InputDevice* keyboard = createInputDevice(system, InputDeviceKind::kSystemKeyboard);
  ASSERT_TRUE(setInputDataFormat(keyboard, InputDataFormat::kKeyboard));
  ASSERT_TRUE(setInputCooperativeLevel(keyboard, window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND));
  ASSERT_TRUE(acquireInputDevice(keyboard));
  headless::setDeviceKey(0x01, true);
  headless::setDeviceKey(0xC8, true);
  headless::setDeviceKey(300, true);  // outside the table: ignored
  uint8_t keys[kKeyboardStateBytes];
  ASSERT_TRUE(readInputDeviceState(keyboard, keys, sizeof keys));
  // A key that is down reads as 0x80, the high bit of its byte, and one that is up as 0.
  EXPECT_EQ(keys[0x01], 0x80);
  EXPECT_EQ(keys[0xC8], 0x80);
  EXPECT_EQ(keys[0x02], 0x00);
}

TEST_F(InputServices, ADestroyedWindowTakesItsDevicesBinding) {
  InputDevice* mouse = readyMouse();
  ASSERT_TRUE(acquireInputDevice(mouse));
  // The device object outlives the window but loses its binding, so acquiring it again fails
  // although its level was set earlier.
  destroyWindow(window);
  MouseBytes state;
  EXPECT_FALSE(read(mouse, &state));
  EXPECT_FALSE(acquireInputDevice(mouse));
}

TEST_F(InputServices, DevicesKeepTheirSystemUntilTheyAreReleased) {
  InputDevice* mouse = readyMouse();
  EXPECT_EQ(headless::liveInputSystemCount(), 1);
  EXPECT_EQ(headless::liveInputDeviceCount(), 1);
  // This gives back the caller's reference only. The device holds one of its own, so the system
  // stays alive but can no longer be used to make devices.
  releaseInputSystem(system);
  releaseInputSystem(system);  // a second release of the same reference is ignored
  EXPECT_EQ(headless::liveInputSystemCount(), 1) << "the device still holds it";
  EXPECT_EQ(createInputDevice(system, InputDeviceKind::kSystemMouse), nullptr)
      << "a released system makes no more devices";
  ASSERT_TRUE(acquireInputDevice(mouse));
  // The device is released while still acquired. It was the last holder of the system, so both
  // counts drop to zero together.
  releaseInputDevice(mouse);
  EXPECT_EQ(headless::liveInputSystemCount(), 0);
  EXPECT_EQ(headless::liveInputDeviceCount(), 0);
  releaseInputDevice(nullptr);
  releaseInputSystem(nullptr);
}

TEST_F(InputServices, InjectedFaultsFailEachCreationStep) {
  // An unknown operation name is reported by false, so a misspelt name cannot pass for an armed
  // fault.
  EXPECT_FALSE(headless::failNextInputOperation("noSuchOperation"));
  // An armed fault fails one call of the named operation and is then used up. That is why each
  // step below is tried again and must succeed, leaving the device ready for the next step.
  ASSERT_TRUE(headless::failNextInputOperation("createInputSystem"));
  EXPECT_EQ(createInputSystem(currentInstance(), kInputVersion), nullptr);
  ASSERT_TRUE(headless::failNextInputOperation("createInputDevice"));
  EXPECT_EQ(createInputDevice(system, InputDeviceKind::kSystemMouse), nullptr);
  InputDevice* mouse = createInputDevice(system, InputDeviceKind::kSystemMouse);
  ASSERT_TRUE(headless::failNextInputOperation("setDataFormat"));
  EXPECT_FALSE(setInputDataFormat(mouse, InputDataFormat::kMouse));
  EXPECT_TRUE(setInputDataFormat(mouse, InputDataFormat::kMouse));
  ASSERT_TRUE(headless::failNextInputOperation("setCooperativeLevel"));
  EXPECT_FALSE(setInputCooperativeLevel(mouse, window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND));
  EXPECT_TRUE(setInputCooperativeLevel(mouse, window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND));
  ASSERT_TRUE(headless::failNextInputOperation("acquire"));
  EXPECT_FALSE(acquireInputDevice(mouse));
  EXPECT_TRUE(acquireInputDevice(mouse));
}

}  // namespace
