// The replay services on the headless back end: the drain listener around
// each drain, the watcher of every delivered message, waits that return at
// once, the wait for a deadline, and the system's input replaced (Escape and
// close requests still get through, the foreground is still followed).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/platform/headless/headless_events.h"
#include "lib/platform/i_clock.h"
#include "lib/platform/i_mouse.h"
#include "lib/platform/i_replay.h"
#include "lib/platform/i_window.h"
#include "lib/platform/keymap.h"
#include "lib/platform/window_events.h"

using namespace platform;

namespace {

std::vector<std::string> events;  // what happened, in order

MessageResult recordingProcedure(WindowHandle window, uint32_t message, MessageParam wParam, MessageLong lParam) {
  events.push_back("procedure " + std::to_string(message) + " " + std::to_string(wParam));
  return defaultWindowProcedure(window, message, wParam, lParam);
}

class ReplayServices : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::resetEvents();
    events.clear();
    WindowClass windowClass;
    windowClass.procedure = &recordingProcedure;
    windowClass.instance = currentInstance();
    windowClass.className = "Replay";
    ASSERT_TRUE(registerWindowClass(windowClass));
    window = createWindow("Replay", "R", currentInstance(), WS_POPUP, 0, 0, 64, 48);
    showWindow(window);
    drainMessages();  // the activation of the shown window
    events.clear();
  }
  void TearDown() override { headless::resetEvents(); }

  WindowHandle window = nullptr;
};

}  // namespace

TEST_F(ReplayServices, TheListenerFramesEachDrainAndTheWatcherSeesEachMessageFirst) {
  setDrainListener([](void*, DrainPhase phase) { events.push_back(phase == DrainPhase::kBefore ? "before" : "after"); },
                   nullptr);
  setMessageWatcher([](void*, uint32_t message, MessageParam wParam, MessageLong) {
    events.push_back("watch " + std::to_string(message) + " " + std::to_string(wParam));
  }, nullptr);
  headless::setDrainHook([] {
    events.push_back("system events");
    headless::postKeyDown('A');
  });
  // Queued before the drain, then the system's events, all in one drain.
  postMessage(window, WM_KEYUP, 'B', 0);
  drainMessages();
  const std::vector<std::string> expected = {
      "before", "system events", "watch 257 66", "procedure 257 66", "watch 256 65", "procedure 256 65", "after"};
  EXPECT_EQ(events, expected);

  setDrainListener(nullptr, nullptr);
  setMessageWatcher(nullptr, nullptr);
  events.clear();
  drainMessages();
  EXPECT_EQ(events, (std::vector<std::string>{"system events", "procedure 256 65"}));
}

TEST_F(ReplayServices, WaitsReturnAtOnceWhenAsked) {
  int hookCalls = 0;
  headless::setWaitHook([&] { ++hookCalls; });
  waitMessage();
  EXPECT_EQ(hookCalls, 1);
  setWaitsReturnAtOnce(true);
  waitMessage();
  EXPECT_EQ(hookCalls, 1) << "the wait did not return at once";
  headless::resetEvents();
  EXPECT_FALSE(waitsReturnAtOnce()) << "the reset gives blocking waits back";
}

TEST_F(ReplayServices, ReplacedInputKeepsOnlyEscapeAndCloseRequests) {
  setUserInputReplaced(true);
  const auto key = [&](uint32_t message, uint32_t code) {
    EventAction action;
    action.post = true;
    action.message = message;
    action.wParam = code;
    applyEventAction(window, action);
  };
  key(WM_KEYDOWN, VK_UP);
  key(WM_KEYUP, VK_UP);
  key(WM_SYSKEYDOWN, VK_F4);
  key(WM_KEYUP, VK_ESCAPE);
  key(WM_KEYDOWN, VK_ESCAPE);
  drainMessages();
  EXPECT_EQ(events, (std::vector<std::string>{"procedure 256 27"}));

  // Focus changes are followed but not delivered.
  events.clear();
  ASSERT_TRUE(headless::postActivation(false));
  EXPECT_FALSE(headless::isForeground(window));
  ASSERT_TRUE(headless::postActivation(true));
  EXPECT_TRUE(headless::isForeground(window));
  drainMessages();
  EXPECT_TRUE(events.empty());

  // The mouse's own motion is dropped; injected motion arrives.
  InputSystem* system = createInputSystem(currentInstance(), kInputVersion);
  InputDevice* mouse = createInputDevice(system, InputDeviceKind::kSystemMouse);
  ASSERT_TRUE(setInputDataFormat(mouse, InputDataFormat::kMouse));
  ASSERT_TRUE(setInputCooperativeLevel(mouse, window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND));
  ASSERT_TRUE(acquireInputDevice(mouse));
  EventAction motion;
  motion.mouseMotion = true;
  motion.motionX = 50;
  applyEventAction(window, motion);
  injectMouseMotion(7, 0);
  int32_t state[4] = {};
  ASSERT_TRUE(readInputDeviceState(mouse, state, kMouseStateBytes));
  EXPECT_EQ(state[0], 7);
  releaseInputDevice(mouse);
  releaseInputSystem(system);

  // A close request still closes.
  ASSERT_TRUE(headless::postCloseRequest());
  drainMessages();
  EXPECT_FALSE(isWindow(window));
}

// A paced playback waits out each recorded step in waitMessageUntil. What
// the program must see ends the wait at once: a message queued, or the window
// destroyed by the system (another client destroyed its X window: WM_DESTROY
// is sent, nothing is queued). A window the program destroyed before the
// wait does not cut the next wait short.
TEST_F(ReplayServices, AWaitForADeadlineEndsForAMessageOrAWindowTheSystemDestroyed) {
  struct Case {
    const char* name;
    int64_t waitNanoseconds;
    void (*duringWait)(WindowHandle window);
    bool deadlineReached;
  };
  const Case cases[] = {
      {"nothing happens", 30'000'000, [](WindowHandle) {}, true},
      {"a key", 10'000'000'000, [](WindowHandle) { headless::postKeyDown(VK_ESCAPE); }, false},
      {"the window destroyed by the system", 10'000'000'000, [](WindowHandle w) { destroyWindow(w); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    WindowHandle earlier = createWindow("Replay", "E", currentInstance(), WS_POPUP, 0, 0, 8, 8);
    ASSERT_NE(earlier, nullptr);
    ASSERT_TRUE(destroyWindow(earlier));
    int rounds = 0;
    headless::setWaitHook([&] {
      if (++rounds == 1) c.duringWait(window);
    });
    EXPECT_EQ(waitMessageUntil(realClockNanoseconds() + c.waitNanoseconds), c.deadlineReached);
    if (!c.deadlineReached) {
      EXPECT_EQ(rounds, 1) << "the wait went on after what ended it";
    }
  }
}
