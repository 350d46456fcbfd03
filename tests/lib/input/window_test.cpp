// KRVWindow driven by scripted messages between frames: held keys, the last
// key, activation, destruction by the system, the class shared by windows of
// one instance, and creation failure.
#include <gtest/gtest.h>

#include "lib/input/window.h"
#include "lib/platform/keymap.h"
#include "tests/lib/input/input_fixture.h"

namespace {

using namespace platform;
namespace headless = platform::headless;

using WindowObject = InputLayerTest;

// Scans the whole table, so a key stored under a wrong index is noticed as well as one under the
// expected index.
bool anyKeyDown(const KRVWindow& window) {
  for (bool down : window.keyDown) {
    if (down) return true;
  }
  return false;
}

// Constructing the object makes no window and registers no class; both wait for open. The test
// relies on SetUp's reset to start with neither.
TEST_F(WindowObject, ConstructionTouchesNothing) {
  KRVWindow window;
  EXPECT_EQ(window.pendingKey, -1);
  EXPECT_FALSE(window.active);
  EXPECT_EQ(window.handle, nullptr);
  EXPECT_EQ(window.instance, nullptr);
  EXPECT_FALSE(anyKeyDown(window));
  EXPECT_EQ(headless::liveWindowCount(), 0);
  EXPECT_FALSE(findWindowClass(currentInstance(), KRVWindow::kClassName));
}

TEST_F(WindowObject, OpenCoversThePrimaryScreenWithAPopUp) {
  // Must come before the window is opened, since the window takes its size from the desktop at
  // that moment.
  headless::setDesktopSize(1600, 900);
  KRVWindow window;
  openWindow(window);
  EXPECT_EQ(window.instance, currentInstance());
  EXPECT_EQ(window.pendingKey, -1);
  // The window carries a pointer to its object, and windowProc reaches the object through it. The
  // object therefore has to stay at its address while the window is open.
  EXPECT_EQ(windowUserData(window.handle), &window);
  headless::WindowRecord record;
  ASSERT_TRUE(headless::describeWindow(window.handle, &record));
  EXPECT_EQ(record.className, "KRV FS WindowClass");
  EXPECT_EQ(record.title, "Vantorel");
  EXPECT_EQ(record.style, WS_POPUP);
  EXPECT_EQ(record.x, 0);
  EXPECT_EQ(record.y, 0);
  EXPECT_EQ(record.width, 1600);
  EXPECT_EQ(record.height, 900);
  EXPECT_TRUE(record.visible);
}

TEST_F(WindowObject, TheClassHasItsFixedValues) {
  KRVWindow window;
  openWindow(window);
  WindowClass windowClass;
  ASSERT_TRUE(findWindowClass(currentInstance(), "KRV FS WindowClass", &windowClass));
  EXPECT_EQ(windowClass.style, CS_HREDRAW | CS_VREDRAW);
  // One static procedure serves every window of the class; which object a message belongs to is
  // decided by the window's user data.
  EXPECT_EQ(windowClass.procedure, &KRVWindow::windowProc);
  EXPECT_EQ(windowClass.classExtraBytes, 4);
  EXPECT_EQ(windowClass.windowExtraBytes, 0);
  EXPECT_EQ(windowClass.instance, currentInstance());
  EXPECT_EQ(windowClass.icon, SystemIcon::kApplication);
  EXPECT_EQ(windowClass.cursor, SystemCursor::kArrow);
  EXPECT_EQ(windowClass.background, StockBrush::kBlack);
  EXPECT_EQ(windowClass.menuName, nullptr);
  EXPECT_EQ(windowClass.smallIcon, SystemIcon::kNone);
}

// A key down writes two places: the held table and the single pending key. The key up clears only
// the table, so a tap shorter than a frame is still seen by takeKey, which hands it out once and
// then gives -1.
TEST_F(WindowObject, AKeyPressedAndReleasedBetweenFramesCountsOnceButIsNotHeld) {
  KRVWindow window;
  openWindow(window);
  headless::postKeyDown('B');
  headless::postKeyUp('B');
  drainMessages();
  EXPECT_FALSE(window.keyDown[int{'B'}]);
  EXPECT_EQ(window.takeKey(), 'B');
  EXPECT_EQ(window.takeKey(), -1);
}

// There is one pending slot, not a queue: 'F' overwrites 'B'. Code that needs both keys has to
// read keyDown, where both stay set.
TEST_F(WindowObject, OfTwoKeyDownsOnlyTheLastIsTaken) {
  KRVWindow window;
  openWindow(window);
  headless::postKeyDown('B');
  headless::postKeyDown('F');
  drainMessages();
  EXPECT_EQ(window.takeKey(), 'F');
  EXPECT_EQ(window.takeKey(), -1);
  EXPECT_TRUE(window.keyDown[int{'B'}]);
  EXPECT_TRUE(window.keyDown[int{'F'}]);
}

TEST_F(WindowObject, AutoRepeatRepeatsTheKey) {
  KRVWindow window;
  openWindow(window);
  headless::postKeyDown('L');
  drainMessages();
  EXPECT_EQ(window.takeKey(), 'L');
  // The second argument marks the message as a repeat. For ordinary keys a repeat fills the
  // pending slot again, unlike F10 as a system key, whose repeats are ignored.
  headless::postKeyDown('L', true);
  drainMessages();
  EXPECT_EQ(window.takeKey(), 'L');
  EXPECT_TRUE(window.keyDown[int{'L'}]);
}

// Losing activation does not clear the held table; only a key up does. Code that must ignore keys
// while inactive has to check active itself.
TEST_F(WindowObject, AHeldKeyStaysDownAcrossAnActivationLossUntilItsKeyUp) {
  KRVWindow window;
  openWindow(window);
  headless::postKeyDown(VK_UP);
  drainMessages();
  headless::postActivation(false);
  drainMessages();
  EXPECT_FALSE(window.active);
  EXPECT_TRUE(window.keyDown[VK_UP]);
  headless::postActivation(true);
  drainMessages();
  EXPECT_TRUE(window.active);
  EXPECT_TRUE(window.keyDown[VK_UP]);
  headless::postKeyUp(VK_UP);
  drainMessages();
  EXPECT_FALSE(window.keyDown[VK_UP]);
}

// Only the low 16 bits count: 0x10000 has a low word of 0 and is inactive, while 0x20000 |
// WA_ACTIVE has a low word of 1 and is active. The cases alternate, starting from an active
// window, so each message has to change the state to pass.
TEST_F(WindowObject, ActivationFollowsTheLowWordOfTheState) {
  KRVWindow window;
  openWindow(window);
  const struct {
    MessageParam state;
    bool active;
  } cases[] = {{WA_INACTIVE, false}, {WA_ACTIVE, true}, {0x10000, false}, {WA_CLICKACTIVE, true},
               {0x10000 | WA_INACTIVE, false}, {0x20000 | WA_ACTIVE, true}};
  for (const auto& c : cases) {
    postMessage(window.handle, WM_ACTIVATE, c.state, 0);
    drainMessages();
    EXPECT_EQ(window.active, c.active) << c.state;
  }
}

// The table ends at index 255. Cut to a byte, 256 would become key 0 and 300 would become key 44,
// so larger codes must be skipped in the table, not wrapped. They still become the pending key
// unchanged.
TEST_F(WindowObject, CodesOutsideTheTableLeaveTheHeldKeysAlone) {
  KRVWindow window;
  openWindow(window);
  for (MessageParam code : {MessageParam{256}, MessageParam{300}, MessageParam{0x10000}}) {
    postMessage(window.handle, WM_KEYDOWN, code, 0);
    drainMessages();
    EXPECT_FALSE(anyKeyDown(window)) << code;
    EXPECT_EQ(window.takeKey(), static_cast<int32_t>(code));
    postMessage(window.handle, WM_KEYUP, code, 0);
    drainMessages();
  }
  // The last valid index, to show that the limit does not shut out the highest key.
  headless::postKeyDown(255);
  drainMessages();
  EXPECT_TRUE(window.keyDown[255]);
  EXPECT_FALSE(window.keyDown[0]);
}

// System keys, such as a letter pressed with Alt, reach neither the pending key nor the held
// table, and they do not affect activation.
TEST_F(WindowObject, SystemKeysChangeNothing) {
  KRVWindow window;
  openWindow(window);
  headless::postSystemKeyDown('X');
  headless::postSystemKeyDown(VK_F10);
  headless::postSystemKeyUp(VK_F10);
  drainMessages();
  EXPECT_EQ(window.pendingKey, -1);
  EXPECT_FALSE(anyKeyDown(window));
  EXPECT_TRUE(window.active);
}

// F10 alone comes as a system key: kept apart from the other keys, so that
// it never takes the place of the frame's one key, and not held.
TEST_F(WindowObject, F10AloneIsASystemKeyOfItsOwn) {
  KRVWindow window;
  openWindow(window);
  // Calls the handler directly, without the queue, so the parameters are exactly those given here.
  window.handleMessage(WM_KEYDOWN, 'L', 0);
  window.handleMessage(WM_SYSKEYDOWN, VK_F10, 0);
  EXPECT_EQ(window.takeKey(), 'L');
  EXPECT_EQ(window.takeSystemKey(), VK_F10);
  EXPECT_EQ(window.takeSystemKey(), -1);
  EXPECT_FALSE(window.keyDown[VK_F10]);
  // Its auto-repeat is no new press.
  window.handleMessage(WM_SYSKEYDOWN, VK_F10, kKeyWasDownBit);
  EXPECT_EQ(window.takeSystemKey(), -1);
}

// The windowed size kept for the settings is never below the smallest
// mode's, even where the desktop let the window get smaller.
TEST_F(WindowObject, TheKeptWindowSizeIsAtLeastTheSmallestModes) {
  KRVWindow window;
  // Smaller than the minimum in both directions, so the size has to be raised already when the
  // window opens.
  window.windowedWidth = 200;
  window.windowedHeight = 150;
  ASSERT_TRUE(window.openAs("Vantorel", currentInstance(), false));
  int width = 0;
  int height = 0;
  ASSERT_TRUE(windowDrawableSize(window.handle, &width, &height));
  EXPECT_EQ(width, kMinimumWindowWidth);
  EXPECT_EQ(height, kMinimumWindowHeight);
  const struct {
    uint32_t width, height, keptWidth, keptHeight;
  } cases[] = {{200, 150, 320, 240}, {320, 240, 320, 240}, {1000, 100, 1000, 240}, {100, 1000, 320, 1000}};
  for (const auto& c : cases) {
    // WM_SIZE carries the width in the low word and the height in the high word. Each is raised on
    // its own: 1000 x 100 is kept as 1000 x 240, with the width untouched.
    window.handleMessage(WM_SIZE, 0, static_cast<MessageLong>(c.width | (c.height << 16)));
    EXPECT_EQ(window.windowedWidth, static_cast<int32_t>(c.keptWidth));
    EXPECT_EQ(window.windowedHeight, static_cast<int32_t>(c.keptHeight));
  }
}

TEST_F(WindowObject, ASecondWindowOfTheSameInstanceReusesTheClass) {
  KRVWindow first;
  KRVWindow second;
  openWindow(first);
  // Were the class registered again, this fault would make the registration
  // fail, and creation with it.
  headless::failNextWindowOperation("registerClass");
  ASSERT_TRUE(second.open("Vantorel", currentInstance()));
  EXPECT_NE(first.handle, second.handle);
  EXPECT_EQ(headless::liveWindowCount(), 2);
  // Activation reaches the objects as messages, so both flags are checked only after the queue is
  // drained.
  drainMessages();
  EXPECT_FALSE(first.active) << "the second window took the foreground";
  EXPECT_TRUE(second.active);
}

// A failed registration has no message of its own; creation then finds no class and reports. The
// address of otherTag serves only as an instance for which no class is registered yet.
TEST_F(WindowObject, AFailedClassRegistrationShowsUpAsAFailedCreation) {
  int otherTag = 0;
  headless::failNextWindowOperation("registerClass");
  KRVWindow window;
  EXPECT_FALSE(window.open("Vantorel", reinterpret_cast<InstanceHandle>(&otherTag)));
  EXPECT_EQ(lastMessage(), "Could not create window");
}

TEST_F(WindowObject, TheSystemsCloseCommandMakesTheHandleNone) {
  KRVWindow window;
  openWindow(window);
  // Copied because the object's own handle is null after the close, and the old value is needed to
  // ask whether the window still exists.
  const WindowHandle handle = window.handle;
  headless::postCloseRequest();
  drainMessages();
  EXPECT_EQ(window.handle, nullptr);
  EXPECT_FALSE(window.active);
  EXPECT_FALSE(isWindow(handle));
  EXPECT_TRUE(window.close()) << "closing afterwards is harmless";
}

TEST_F(WindowObject, CloseDestroysTheWindowAndTheDestructorCloses) {
  {
    KRVWindow window;
    openWindow(window);
    const WindowHandle handle = window.handle;
    EXPECT_TRUE(window.close());
    EXPECT_EQ(window.handle, nullptr);
    EXPECT_FALSE(window.active);
    EXPECT_FALSE(isWindow(handle));
    // Opened again so that the destructor has a live window to destroy; otherwise the count of 0
    // below would hold without it.
    openWindow(window);
  }
  EXPECT_EQ(headless::liveWindowCount(), 0);
}

// The object owns at most one window, so a second open destroys the first. Its destroy message
// goes to the same object, which must end up holding the new handle.
TEST_F(WindowObject, OpeningAgainClosesTheFirstWindow) {
  KRVWindow window;
  openWindow(window);
  openWindow(window);
  EXPECT_EQ(headless::liveWindowCount(), 1) << "the first window was destroyed";
  // The old window's destruction must not have cleared the new handle.
  EXPECT_NE(window.handle, nullptr);
  EXPECT_TRUE(isWindow(window.handle));
}

TEST_F(WindowObject, AFailedCreationReportsAndLeavesNoHandle) {
  headless::failNextWindowOperation("createWindow");
  KRVWindow window;
  EXPECT_FALSE(window.open("Vantorel", currentInstance()));
  EXPECT_EQ(lastMessage(), "Could not create window");
  EXPECT_EQ(window.handle, nullptr);
  EXPECT_FALSE(window.active);
  // The instance is stored even though creation failed; a null handle, not a null instance, is the
  // sign that there is no window.
  EXPECT_EQ(window.instance, currentInstance());

  // The injected fault is aimed at the first creation; this one fails by itself, because no class
  // has that name.
  EXPECT_FALSE(window.create("Vantorel", "No Such Class", currentInstance(), WS_POPUP, 0, 0, 10, 10));
  EXPECT_EQ(lastMessage(), "Could not create window");

  // The error box of a failed start has no owner.
  showErrorBox(window.handle, errorSink.lastMessage(), "Error");
  ASSERT_EQ(headless::errorBoxes().size(), 1u);
  EXPECT_EQ(headless::errorBoxes()[0].owner, nullptr);
}

TEST_F(WindowObject, MessagesBeforeTheObjectIsAttachedGetOnlyTheDefaultProcessing) {
  KRVWindow window;
  openWindow(window);
  // Detaching the object imitates messages that arrive during creation, before the user data is
  // set. windowProc then has no object to call and must not touch one.
  setWindowUserData(window.handle, nullptr);
  EXPECT_EQ(KRVWindow::windowProc(window.handle, WM_KEYDOWN, 'A', 0), 0);
  EXPECT_EQ(window.pendingKey, -1);
  setWindowUserData(window.handle, &window);
  EXPECT_EQ(KRVWindow::windowProc(window.handle, WM_KEYDOWN, 'A', 0), 0);
  EXPECT_EQ(window.pendingKey, 'A');
  // The close still reaches the default processing after the object saw it.
  KRVWindow::windowProc(window.handle, WM_CLOSE, 0, 0);
  // The default processing of WM_CLOSE destroys the window, and that is what leaves the handle
  // null.
  EXPECT_EQ(window.handle, nullptr);
}

TEST_F(WindowObject, AnInactiveLoopWaitsWithoutHangingAndWakesOnActivation) {
  KRVWindow window;
  openWindow(window);
  headless::postActivation(false);
  drainMessages();
  ASSERT_FALSE(window.active);
  int waits = 0;
  // The hook runs at each wait and posts the activation at the third. Passes 1 and 2 drain nothing
  // that activates the window; pass 3 does, and the loop ends with waits at 3. The limit of 10
  // passes keeps a missed activation from looping for ever.
  headless::setWaitHook([&] {
    if (++waits == 3) headless::postActivation(true);
  });
  // The main loop's inactive passes: wait, then drain.
  for (int pass = 0; pass < 10 && !window.active; ++pass) {
    waitMessage();
    drainMessages();
  }
  EXPECT_TRUE(window.active);
  EXPECT_EQ(waits, 3);
}

}  // namespace
