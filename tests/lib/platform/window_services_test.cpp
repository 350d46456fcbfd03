// The seam's window services on the headless back end: classes per
// instance, windows and their procedures, the queue and its drain, the
// default processing of a close, the wait that never blocks a test, the
// cursor counter and the error box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/platform/headless/headless_events.h"
#include "lib/platform/i_clock.h"
#include "lib/platform/i_window.h"
#include "lib/platform/keymap.h"
#include "lib/platform/window_core.h"

namespace {

using namespace platform;

// One call of the window procedure as the tests compare it. The lParam is passed on to the default
// processing but not kept, so nothing here can be checked against it.
struct Seen {
  WindowHandle window;
  uint32_t message;
  MessageParam wParam;
};

// Shared by every window of the test class, because the procedure is a plain function that can
// carry no state of its own. Opening a window queues an activation, so most tests drain and clear
// this list first; index 0 is then the first message they caused themselves.
std::vector<Seen> seen;

// Records every message, then lets the default processing act on it.
MessageResult recordingProcedure(WindowHandle window, uint32_t message, MessageParam wParam, MessageLong lParam) {
  // Recording comes before the default processing, which may destroy the window and so enter this
  // procedure again. Recorded afterwards, the WM_DESTROY inside a WM_CLOSE would stand ahead of it
  // in the list.
  seen.push_back(Seen{window, message, wParam});
  return defaultWindowProcedure(window, message, wParam, lParam);
}

// Only the address counts: it serves as an instance handle that is not null and differs from the
// current instance.
int otherInstanceTag = 0;
InstanceHandle otherInstance() { return reinterpret_cast<InstanceHandle>(&otherInstanceTag); }

// The seam's windows, classes and queue outlive a single test, so they are reset on both sides of
// each one. A test may thus count windows from zero and register "Test Class" again.
class WindowServices : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::resetEvents();
    seen.clear();
  }
  void TearDown() override {
    // A drain hook left behind would refer to locals of a test body that has already returned, so
    // the reset must remove it before anything drains again.
    headless::resetEvents();
    // The fake clock is switched by a call of its own. Doing it here puts the real clock back even
    // when a failed ASSERT leaves the test body early.
    useFakeClock(false);
  }

  // Hands the name on unchecked and returns the registration's own answer, so that callers can
  // also try a null, an empty or a repeated name.
  static bool registerTestClass(InstanceHandle instance, const char* name = "Test Class") {
    WindowClass windowClass;
    windowClass.procedure = &recordingProcedure;
    windowClass.instance = instance;
    windowClass.className = name;
    return registerWindowClass(windowClass);
  }

  // Registers the class on first use only, since a second registration is refused. The window
  // comes back shown, in the foreground and with its WM_ACTIVATE still queued. If the creation
  // fails, showWindow gets the null handle and the caller gets null.
  static WindowHandle openWindow(const char* title = "T") {
    if (!findWindowClass(currentInstance(), "Test Class")) registerTestClass(currentInstance());
    WindowHandle window = createWindow("Test Class", title, currentInstance(), WS_POPUP, 0, 0, 64, 48);
    showWindow(window);
    return window;
  }

  // Picks one window's messages out of the shared record and keeps their order of delivery.
  static std::vector<uint32_t> messagesOf(WindowHandle window) {
    std::vector<uint32_t> out;
    for (const Seen& s : seen) {
      if (s.window == window) out.push_back(s.message);
    }
    return out;
  }
};

// A class is found by its instance together with its name, so the same name can be registered once
// for each of the two instances. A null or empty name is refused.
TEST_F(WindowServices, ClassesAreRegisteredOncePerInstance) {
  EXPECT_FALSE(findWindowClass(currentInstance(), "Test Class"));
  EXPECT_TRUE(registerTestClass(currentInstance()));
  EXPECT_TRUE(findWindowClass(currentInstance(), "Test Class"));
  EXPECT_TRUE(findWindowClass(currentInstance(), "TEST class")) << "class names ignore ASCII case";
  EXPECT_FALSE(registerTestClass(currentInstance())) << "a second registration of the name is refused";
  EXPECT_FALSE(findWindowClass(otherInstance(), "Test Class"));
  EXPECT_TRUE(registerTestClass(otherInstance()));
  EXPECT_FALSE(registerTestClass(currentInstance(), nullptr));
  EXPECT_FALSE(registerTestClass(currentInstance(), ""));
}

// The class is registered with pointers into two local strings, which then change. The lookup must
// still give the old texts, so a caller may free or reuse its strings once the registration
// returns.
TEST_F(WindowServices, AClassKeepsItsOwnCopyOfTheNames) {
  std::string name = "Temporary Name";
  std::string menu = "Menu";
  WindowClass windowClass;
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.procedure = &recordingProcedure;
  windowClass.classExtraBytes = 4;
  windowClass.instance = currentInstance();
  windowClass.icon = SystemIcon::kApplication;
  windowClass.className = name.c_str();
  windowClass.menuName = menu.c_str();
  ASSERT_TRUE(registerWindowClass(windowClass));
  // The new text overwrites the old buffer or moves to another one. Either way, a pointer kept
  // from the registration would no longer lead to "Temporary Name".
  name.assign("Something else entirely");
  menu.assign("Another menu");

  WindowClass found;
  ASSERT_TRUE(findWindowClass(currentInstance(), "Temporary Name", &found));
  EXPECT_STREQ(found.className, "Temporary Name");
  EXPECT_STREQ(found.menuName, "Menu");
  EXPECT_EQ(found.style, CS_HREDRAW | CS_VREDRAW);
  EXPECT_EQ(found.classExtraBytes, 4);
  EXPECT_EQ(found.icon, SystemIcon::kApplication);
  EXPECT_EQ(found.procedure, &recordingProcedure);
}

// The name is registered, but for the other instance alone. The first creation therefore fails on
// the instance and not on an unknown name, and the last one shows that the same class does work
// for its owner.
TEST_F(WindowServices, WindowsNeedAClassOfTheirInstance) {
  registerTestClass(otherInstance());
  EXPECT_EQ(createWindow("Test Class", "T", currentInstance(), WS_POPUP, 0, 0, 10, 10), nullptr);
  EXPECT_EQ(createWindow(nullptr, "T", currentInstance(), WS_POPUP, 0, 0, 10, 10), nullptr);
  EXPECT_NE(createWindow("Test Class", "T", otherInstance(), WS_POPUP, 0, 0, 10, 10), nullptr);
}

// Follows one window through creation, showing and draining. Visibility and foreground change
// inside showWindow itself, while the procedure hears of it only from the drain.
TEST_F(WindowServices, ANewWindowIsHiddenUntilShownThenInTheForeground) {
  registerTestClass(currentInstance());
  WindowHandle window = createWindow("Test Class", "Title", currentInstance(), WS_POPUP, 3, 4, 640, 480);
  ASSERT_NE(window, nullptr);
  headless::WindowRecord record;
  ASSERT_TRUE(headless::describeWindow(window, &record));
  EXPECT_EQ(record.className, "Test Class");
  EXPECT_EQ(record.title, "Title");
  EXPECT_EQ(record.style, WS_POPUP);
  EXPECT_EQ(record.x, 3);
  EXPECT_EQ(record.y, 4);
  EXPECT_EQ(record.width, 640);
  EXPECT_EQ(record.height, 480);
  EXPECT_FALSE(record.visible);
  EXPECT_FALSE(headless::isForeground(window));
  EXPECT_TRUE(seen.empty()) << "creation sends nothing to the procedure";

  showWindow(window);
  // The record is filled at the time of the call, so it is fetched again to see the change.
  ASSERT_TRUE(headless::describeWindow(window, &record));
  EXPECT_TRUE(record.visible);
  EXPECT_TRUE(headless::isForeground(window));
  EXPECT_TRUE(seen.empty()) << "the activation waits in the queue";
  drainMessages();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].message, WM_ACTIVATE);
  EXPECT_EQ(seen[0].wParam, WA_ACTIVE);
}

// The switch queues two messages, the loser's WA_INACTIVE ahead of the winner's WA_ACTIVE.
// Foreground and focus have already moved before either is delivered.
TEST_F(WindowServices, ShowingASecondWindowDeactivatesTheFirst) {
  WindowHandle first = openWindow();
  drainMessages();
  // Drops the first window's own activation, which would otherwise take index 0.
  seen.clear();
  WindowHandle second = openWindow();
  EXPECT_FALSE(headless::isForeground(first));
  EXPECT_TRUE(headless::isForeground(second));
  EXPECT_EQ(headless::focusWindow(), second);
  drainMessages();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].window, first);
  EXPECT_EQ(seen[0].wParam, WA_INACTIVE);
  EXPECT_EQ(seen[1].window, second);
  EXPECT_EQ(seen[1].wParam, WA_ACTIVE);
}

// The posts alternate between the windows: first, second, first. They must come out in that order,
// so the queue is one for all windows and the drain does not group by window.
TEST_F(WindowServices, TheDrainDeliversEveryMessageInOrderToItsWindow) {
  WindowHandle first = openWindow();
  WindowHandle second = openWindow();
  drainMessages();
  seen.clear();
  EXPECT_TRUE(postMessage(first, WM_KEYDOWN, 'A', 0));
  EXPECT_TRUE(postMessage(second, WM_KEYDOWN, 'B', 0));
  EXPECT_TRUE(postMessage(first, WM_KEYUP, 'A', 0));
  drainMessages();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].window, first);
  EXPECT_EQ(seen[0].wParam, MessageParam{'A'});
  EXPECT_EQ(seen[1].window, second);
  EXPECT_EQ(seen[2].message, WM_KEYUP);
  drainMessages();
  EXPECT_EQ(seen.size(), 3u) << "a drained message is gone";
}

// One message waits for each window, which shows that the purge goes by window: the 'A' of the
// destroyed one vanishes, while the 'B' of the other still arrives. The record grows from one
// entry, the WM_DESTROY, to two.
TEST_F(WindowServices, DestroyingSendsDestroyAndDropsTheQueuedMessages) {
  WindowHandle window = openWindow();
  WindowHandle other = openWindow();
  drainMessages();
  seen.clear();
  postMessage(window, WM_KEYDOWN, 'A', 0);
  postMessage(other, WM_KEYDOWN, 'B', 0);
  EXPECT_TRUE(destroyWindow(window));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].message, WM_DESTROY) << "sent at once, not queued";
  drainMessages();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].window, other);

  // A stale handle is refused everywhere, never followed.
  EXPECT_FALSE(isWindow(window));
  EXPECT_FALSE(destroyWindow(window));
  EXPECT_FALSE(postMessage(window, WM_KEYDOWN, 'A', 0));
  setWindowUserData(window, &seen);
  EXPECT_EQ(windowUserData(window), nullptr);
  // This call has no result to check. It must simply return for a handle that is gone, and the
  // count of live windows below must still be 1.
  showWindow(window);
  // A close for a gone window gives 0 and must not touch the window that is left.
  EXPECT_EQ(defaultWindowProcedure(window, WM_CLOSE, 0, 0), 0);
  EXPECT_EQ(headless::liveWindowCount(), 1);
}

// The slot is null until it is set. Two different addresses are used because a slot shared by both
// windows would return &b for each.
TEST_F(WindowServices, UserDataStaysWithItsWindow) {
  WindowHandle first = openWindow();
  WindowHandle second = openWindow();
  int a = 0;
  int b = 0;
  EXPECT_EQ(windowUserData(first), nullptr);
  setWindowUserData(first, &a);
  setWindowUserData(second, &b);
  EXPECT_EQ(windowUserData(first), &a);
  EXPECT_EQ(windowUserData(second), &b);
}

// The request only queues a WM_CLOSE. The drain delivers it, the recording procedure passes it to
// the default processing, and that destroys the window, which brings the WM_DESTROY within the
// same drain.
TEST_F(WindowServices, ACloseRequestDestroysTheWindowThroughTheDefaultProcessing) {
  WindowHandle window = openWindow();
  drainMessages();
  seen.clear();
  ASSERT_TRUE(headless::postCloseRequest());
  EXPECT_TRUE(isWindow(window)) << "nothing happens before the drain";
  drainMessages();
  EXPECT_EQ(messagesOf(window), (std::vector<uint32_t>{WM_CLOSE, WM_DESTROY}));
  EXPECT_FALSE(isWindow(window));
  EXPECT_EQ(headless::liveWindowCount(), 0);
  EXPECT_FALSE(headless::postCloseRequest()) << "no window is left to ask";
}

// 'X' and F10 each leave a WM_SYSKEYDOWN and nothing more. F4 leaves the third one, and its
// default processing leads on to the close. A single drain must see all of that through, so
// messages that arise while it runs are handled before it returns.
TEST_F(WindowServices, AltF4ClosesButOtherSystemKeysDoNothing) {
  WindowHandle window = openWindow();
  drainMessages();
  seen.clear();
  headless::postSystemKeyDown('X');
  headless::postSystemKeyDown(VK_F10);
  drainMessages();
  EXPECT_TRUE(isWindow(window));
  headless::postSystemKeyDown(VK_F4);
  drainMessages();
  EXPECT_EQ(messagesOf(window), (std::vector<uint32_t>{WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_CLOSE,
                                                       WM_DESTROY}));
  EXPECT_FALSE(isWindow(window));
}

// Each message carries its own number in wParam, from 0 up to accepted - 1, so a lost, doubled or
// reordered message shows up at its index after the drain.
TEST_F(WindowServices, AFullQueueRefusesMorePostsAndLosesNothingQueued) {
  WindowHandle window = openWindow();
  drainMessages();
  seen.clear();
  int accepted = 0;
  while (postMessage(window, WM_KEYDOWN, static_cast<MessageParam>(accepted), 0)) {
    ++accepted;
    // Ends the loop if the queue never refuses a post; without this bound such a queue would keep
    // the test running until memory is gone.
    ASSERT_LT(accepted, 100000);
  }
  EXPECT_GE(accepted, 256);
  drainMessages();
  ASSERT_EQ(seen.size(), static_cast<size_t>(accepted));
  for (int i = 0; i < accepted; ++i) EXPECT_EQ(seen[i].wParam, static_cast<MessageParam>(i));
  // The refusal lasts only as long as the queue is full: once drained, it takes posts again.
  EXPECT_TRUE(postMessage(window, WM_KEYDOWN, 1, 0));
}

// The script functions take no window. They go to the one with the focus and return false when
// there is none. An activation changes the foreground inside the call, but its WM_ACTIVATE waits
// behind the keys posted earlier.
TEST_F(WindowServices, TheScriptPostsToTheFocusWindow) {
  EXPECT_FALSE(headless::postKeyDown('A')) << "no window yet";
  WindowHandle window = openWindow();
  drainMessages();
  seen.clear();
  EXPECT_TRUE(headless::postKeyDown('A'));
  EXPECT_TRUE(headless::postKeyDown('A', true));
  EXPECT_TRUE(headless::postKeyUp('A'));
  EXPECT_TRUE(headless::postActivation(false));
  EXPECT_FALSE(headless::isForeground(window)) << "the foreground changes at once";
  drainMessages();
  EXPECT_EQ(messagesOf(window), (std::vector<uint32_t>{WM_KEYDOWN, WM_KEYDOWN, WM_KEYUP, WM_ACTIVATE}));
  EXPECT_EQ(seen.back().wParam, WA_INACTIVE);
  headless::postActivation(true);
  EXPECT_TRUE(headless::isForeground(window));
}

TEST_F(WindowServices, TheWaitReturnsAtOnceWithoutAHook) {
  openWindow();
  // Empties the queue first, because a waiting activation would end the wait by itself and prove
  // nothing about the missing hook.
  drainMessages();
  waitMessage();
  waitMessage();
  EXPECT_EQ(headless::waitCount(), 2u);
}

// The hook plays the part of time passing: it moves the clock by 250,000,000 ns, a quarter of a
// second, and posts a key. The first wait finds the queue empty and runs it; the second finds the
// 'W' and returns without it, so the count stays at 1.
TEST_F(WindowServices, TheWaitCallsItsHookOnlyWhenTheQueueIsEmpty) {
  WindowHandle window = openWindow();
  // The activation has to be gone, or the first wait would return on it and the hook would not
  // run.
  drainMessages();
  seen.clear();
  int hookCalls = 0;
  useFakeClock(true);
  setFakeClockNanoseconds(0);
  headless::setWaitHook([&] {
    ++hookCalls;
    advanceFakeClockNanoseconds(250'000'000);
    headless::postKeyDown('W');
  });
  waitMessage();
  EXPECT_EQ(hookCalls, 1);
  EXPECT_EQ(fakeClockNanoseconds(), 250'000'000);
  waitMessage();
  EXPECT_EQ(hookCalls, 1) << "a queued message ends the wait at once";
  drainMessages();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].window, window);
  EXPECT_EQ(seen[0].wParam, MessageParam{'W'});
}

// The hook must run before the drain delivers. Its first call posts nothing and the record stays
// empty; its second posts 'H', which that same drain has to hand over.
TEST_F(WindowServices, TheDrainHookPostsWhatThatSameDrainDelivers) {
  WindowHandle window = openWindow();
  drainMessages();
  seen.clear();
  int hookCalls = 0;
  headless::setDrainHook([&] {
    if (++hookCalls == 2) headless::postKeyDown('H');
  });
  drainMessages();
  EXPECT_TRUE(seen.empty());
  drainMessages();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].window, window);
  EXPECT_EQ(seen[0].wParam, MessageParam{'H'});
  // Three drains: the one that cleared the activation before the hook was set, and the two with
  // the hook.
  EXPECT_EQ(headless::drainCount(), 3u);
  headless::resetEvents();
  drainMessages();
  EXPECT_EQ(hookCalls, 2) << "the reset removes the hook";
}

// Two counters move in opposite directions. The display count falls from 0 to -1 and is what
// hideCursor returns, while the number of hide calls rises to 1. The reset brings both back to 0.
TEST_F(WindowServices, HidingTheCursorCountsDown) {
  EXPECT_EQ(headless::cursorDisplayCount(), 0);
  EXPECT_EQ(hideCursor(), -1);
  EXPECT_EQ(headless::hideCursorCount(), 1);
  EXPECT_EQ(headless::cursorDisplayCount(), -1);
  headless::resetEvents();
  EXPECT_EQ(headless::hideCursorCount(), 0);
  EXPECT_EQ(headless::cursorDisplayCount(), 0);
}

// The line on standard error is the caption, a colon and a space, the text and a line feed. A null
// owner is accepted, and the boxes are kept in the order of the calls.
TEST_F(WindowServices, TheErrorBoxIsRecordedAndWrittenToStandardError) {
  WindowHandle window = openWindow();
  testing::internal::CaptureStderr();
  showErrorBox(window, "Could not set displaymode", "Error");
  showErrorBox(nullptr, "Unknown Error", "Error");
  const std::string written = testing::internal::GetCapturedStderr();
  EXPECT_EQ(written, "Error: Could not set displaymode\nError: Unknown Error\n");

  const auto& boxes = headless::errorBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].owner, window);
  EXPECT_EQ(boxes[0].text, "Could not set displaymode");
  EXPECT_EQ(boxes[0].caption, "Error");
  EXPECT_EQ(boxes[1].owner, nullptr);
}

// The full line is program, caption, text and detail, joined by ": ". A null or empty program or
// detail drops out together with its separator, so "" and "why" give "Error: Could not create
// window: why". The recorded box holds the bare text in every case.
TEST_F(WindowServices, TheErrorLineAddsTheProgramAndTheDetailButTheBoxKeepsTheText) {
  const struct {
    const char* program;
    const char* detail;
    const char* line;
  } cases[] = {
      {nullptr, nullptr, "Error: Could not create window\n"},
      {"vantorel", nullptr, "vantorel: Error: Could not create window\n"},
      {"vantorel", "", "vantorel: Error: Could not create window\n"},
      {"vantorel", "no display; add '--headless'", "vantorel: Error: Could not create window: no display; add '--headless'\n"},
      {"", "why", "Error: Could not create window: why\n"},
  };
  for (const auto& c : cases) {
    setErrorLineProgram(c.program);
    testing::internal::CaptureStderr();
    showErrorBox(nullptr, "Could not create window", "Error", c.detail);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
    // back() on an empty list is undefined, so the test stops here if no box was recorded.
    ASSERT_FALSE(headless::errorBoxes().empty());
    EXPECT_EQ(headless::errorBoxes().back().text, "Could not create window");
  }
  // The program name stays set from one call to the next. Other tests compare whole lines that
  // begin with the caption, so it is taken away again.
  setErrorLineProgram(nullptr);
}

// The reason is an empty string, not null, before any failure. The second failure comes after a
// successful creation and must replace the text of the first.
TEST_F(WindowServices, AFailedCreationLeavesItsReason) {
  EXPECT_STREQ(windowFailureReason(), "");
  EXPECT_EQ(createWindow("no such class", "t", currentInstance(), WS_POPUP, 0, 0, 8, 8), nullptr);
  EXPECT_STREQ(windowFailureReason(), "no window class of that name");
  openWindow();
  ASSERT_TRUE(headless::failNextWindowOperation("createWindow"));
  // The creation inside fails on the injected fault; openWindow ignores that and returns null.
  openWindow();
  EXPECT_STREQ(windowFailureReason(), "an injected fault");
}

// A display that cannot show the pictures: its reason completes the line,
// and no box waits on that display for a click; the box after it is whole.
TEST_F(WindowServices, AnUnusableDisplayGivesItsReasonOnTheLineAndNoBox) {
  WindowHandle window = openWindow();
  testing::internal::CaptureStderr();
  // The reason is used up by the next error box call. That call adds it to its line and records no
  // box; the one after it writes the plain line and records a box, which leaves one box for two
  // calls.
  noteDisplayUnusable("the display's colour depth is 8 bits; 15 or more are needed");
  showErrorBox(window, "Could not set displaymode", "Error");
  showErrorBox(window, "Could not set displaymode", "Error");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Error: Could not set displaymode: the display's colour depth is 8 bits; 15 or more are needed\n"
            "Error: Could not set displaymode\n");
  ASSERT_EQ(headless::errorBoxes().size(), 1u);
  EXPECT_EQ(headless::errorBoxes()[0].text, "Could not set displaymode");

  // A reason still pending must not survive the reset, or it would swallow the next test's first
  // box.
  noteDisplayUnusable("gone by the reset");
  headless::resetEvents();
  testing::internal::CaptureStderr();
  showErrorBox(nullptr, "Unknown Error", "Error");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: Unknown Error\n");
}

// The owner is looked up when the box is shown, so a destroyed window is recorded as null. With
// both texts empty, only the separator and the line feed remain of the line.
TEST_F(WindowServices, AnErrorBoxForAGoneWindowHasNoOwnerAndNullTextsAreEmpty) {
  WindowHandle window = openWindow();
  destroyWindow(window);
  testing::internal::CaptureStderr();
  showErrorBox(window, nullptr, nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), ": \n");
  ASSERT_EQ(headless::errorBoxes().size(), 1u);
  EXPECT_EQ(headless::errorBoxes()[0].owner, nullptr);
  EXPECT_EQ(headless::errorBoxes()[0].text, "");
}

// The desktop is 1280 by 1024 until a test sets another size, and the reset puts that back.
TEST_F(WindowServices, TheDesktopSizeIsSettableAndReset) {
  EXPECT_EQ(primaryScreenWidth(), 1280);
  EXPECT_EQ(primaryScreenHeight(), 1024);
  headless::setDesktopSize(1920, 1080);
  EXPECT_EQ(primaryScreenWidth(), 1920);
  EXPECT_EQ(primaryScreenHeight(), 1080);
  headless::resetEvents();
  EXPECT_EQ(primaryScreenWidth(), 1280);
}

// Each request makes one later call of the named operation fail, and requests add up: two of them
// fail two creations and the third succeeds. An unknown or null name is refused, so a misspelt one
// shows at once.
TEST_F(WindowServices, InjectedFaultsFailTheNamedCallsInTurn) {
  EXPECT_FALSE(headless::failNextWindowOperation("noSuchOperation"));
  EXPECT_FALSE(headless::failNextWindowOperation(nullptr));
  ASSERT_TRUE(headless::failNextWindowOperation("registerClass"));
  EXPECT_FALSE(registerTestClass(currentInstance()));
  // The failed attempt must leave nothing registered, or this one would be refused as a duplicate.
  EXPECT_TRUE(registerTestClass(currentInstance()));

  ASSERT_TRUE(headless::failNextWindowOperation("createWindow"));
  ASSERT_TRUE(headless::failNextWindowOperation("createWindow"));
  EXPECT_EQ(createWindow("Test Class", "T", currentInstance(), WS_POPUP, 0, 0, 1, 1), nullptr);
  EXPECT_EQ(createWindow("Test Class", "T", currentInstance(), WS_POPUP, 0, 0, 1, 1), nullptr);
  EXPECT_NE(createWindow("Test Class", "T", currentInstance(), WS_POPUP, 0, 0, 1, 1), nullptr);

  headless::failNextWindowOperation("createWindow");
  // Takes back the pending fault alone. The class is still registered, as the creation below needs
  // it.
  headless::clearEventFailures();
  EXPECT_NE(createWindow("Test Class", "T", currentInstance(), WS_POPUP, 0, 0, 1, 1), nullptr);
}

// Unlike destroyWindow, the reset sends no WM_DESTROY. The queued activation and the 'A' are
// dropped too, so the later drain has nothing to deliver.
TEST_F(WindowServices, ResetForgetsWindowsClassesAndQueueWithoutMessages) {
  WindowHandle window = openWindow();
  postMessage(window, WM_KEYDOWN, 'A', 0);
  seen.clear();
  headless::resetEvents();
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(headless::liveWindowCount(), 0);
  EXPECT_FALSE(findWindowClass(currentInstance(), "Test Class"));
  drainMessages();
  EXPECT_TRUE(seen.empty());
}

}  // namespace
