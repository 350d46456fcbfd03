// KRVInput over the headless input devices: the motion each poll hands out,
// failed reads, re-acquisition after the window was away, re-creation and
// every creation failure.
#include <gtest/gtest.h>

#include "lib/input/input.h"
#include "lib/input/window.h"
#include "tests/lib/input/input_fixture.h"

namespace {

namespace headless = platform::headless;

// Gives each test an opened, active window and an input object that has created nothing yet, so a
// test picks its own devices through create(). The headless counters are global, and a count of
// live devices therefore covers this input object as well as any the test makes itself.
class InputObject : public InputLayerTest {
 protected:
  void SetUp() override {
    InputLayerTest::SetUp();
    openWindow(window);
  }
  void TearDown() override {
    // The devices go while the window they were created for is still open. The base class resets
    // the event script last.
    input.releaseAll();
    window.close();
    InputLayerTest::TearDown();
  }

  // True takes the window away and false brings it back, hence the negation. The message is
  // drained at once because the window learns of the change only when it is delivered.
  void deactivate(bool away) {
    headless::postActivation(!away);
    platform::drainMessages();
  }

  // Declared before the input object, which keeps a pointer to it. Members are destroyed in
  // reverse order, so the pointer's target outlives its holder.
  KRVWindow window;
  KRVInput input;
};

TEST_F(InputObject, ConstructionTouchesNothing) {
  KRVInput fresh;
  EXPECT_EQ(fresh.keyState, nullptr);
  EXPECT_EQ(fresh.directInput, nullptr);
  EXPECT_EQ(fresh.mouseDevice, nullptr);
  EXPECT_EQ(fresh.keyboardDevice, nullptr);
  EXPECT_EQ(fresh.window, nullptr);
  EXPECT_EQ(fresh.mouseState.lX, 0);
  EXPECT_EQ(fresh.mouseDeltaX(), 0);
  EXPECT_EQ(headless::liveInputSystemCount(), 0);
}

TEST_F(InputObject, TheMouseAloneIsCreatedAsTheLoopAsks) {
  ASSERT_TRUE(input.create(&window, false, true)) << lastMessage();
  EXPECT_EQ(input.window, &window);
  EXPECT_NE(input.directInput, nullptr);
  EXPECT_NE(input.mouseDevice, nullptr);
  EXPECT_EQ(input.keyboardDevice, nullptr);
  EXPECT_EQ(input.keyState, nullptr);
  EXPECT_EQ(headless::liveInputDeviceCount(), 1);
  // Taken after create(), so that only the reads of the poll itself are compared.
  const uint64_t reads = headless::inputReadCount();
  input.poll();
  EXPECT_EQ(headless::inputReadCount(), reads + 1) << "one read of the mouse alone";
}

TEST_F(InputObject, TheFirstPollAfterCreationReportsOnlyLaterMotion) {
  headless::moveMouse(40);
  ASSERT_TRUE(input.create(&window, false, true));
  // Read before any poll: the 40 moved before creation is not reported, and the delta starts at 0.
  // The next poll then sums the separate moves, 7 - 2 = 5.
  EXPECT_EQ(input.mouseDeltaX(), 0);
  headless::moveMouse(7);
  headless::moveMouse(-2);
  input.poll();
  EXPECT_EQ(input.mouseDeltaX(), 5);
  input.poll();
  EXPECT_EQ(input.mouseDeltaX(), 0) << "each poll reports the motion since the previous one";
  headless::moveMouse(-12);
  input.poll();
  EXPECT_EQ(input.mouseDeltaX(), -12) << "motion to the left is negative";
}

// A poll answers a failed read with one acquisition and one more read. Two faults are queued
// because a single one would be used up by the first read and leave the retry free to succeed.
// With both gone, the delta keeps the 5 of the previous poll instead of falling to 0.
TEST_F(InputObject, WhenBothReadsFailThePreviousValueStays) {
  ASSERT_TRUE(input.create(&window, false, true));
  headless::moveMouse(5);
  input.poll();
  ASSERT_EQ(input.mouseDeltaX(), 5);
  headless::moveMouse(9);
  headless::failNextInputOperation("read");
  headless::failNextInputOperation("read");
  const uint64_t reads = headless::inputReadCount();
  const uint64_t acquires = headless::inputAcquireCount();
  input.poll();
  EXPECT_EQ(input.mouseDeltaX(), 5);
  EXPECT_EQ(headless::inputReadCount(), reads + 2);
  EXPECT_EQ(headless::inputAcquireCount(), acquires + 1);
}

TEST_F(InputObject, AfterInactivityTheFirstPollAcquiresAndReadsOnceMore) {
  ASSERT_TRUE(input.create(&window, false, true));
  headless::moveMouse(3);
  input.poll();
  ASSERT_EQ(input.mouseDeltaX(), 3);

  deactivate(true);
  headless::moveMouse(30);  // made while away: never reported
  input.poll();
  EXPECT_EQ(input.mouseDeltaX(), 3) << "reads fail while the window is away";

  deactivate(false);
  // Taken after the return, so the failed reads of the poll made while away are not counted.
  const uint64_t reads = headless::inputReadCount();
  const uint64_t acquires = headless::inputAcquireCount();
  input.poll();
  EXPECT_EQ(headless::inputReadCount(), reads + 2) << "the first read fails, the second follows the acquisition";
  EXPECT_EQ(headless::inputAcquireCount(), acquires + 1);
  // The old 3 has given way to 0, which shows that the second read succeeded and that the 30 moved
  // while away was dropped.
  EXPECT_EQ(input.mouseDeltaX(), 0);
  headless::moveMouse(4);
  input.poll();
  EXPECT_EQ(input.mouseDeltaX(), 4);
  // Two reads for the poll that had to acquire, one for the ordinary poll after it.
  EXPECT_EQ(headless::inputReadCount(), reads + 3);
}

TEST_F(InputObject, CreatingAgainReleasesTheOldDevicesFirst) {
  ASSERT_TRUE(input.create(&window, true, true));
  EXPECT_EQ(headless::liveInputSystemCount(), 1);
  EXPECT_EQ(headless::liveInputDeviceCount(), 2);
  // Asking for the mouse alone must also take the keyboard and its buffer away. Without the
  // release the counts would be two systems and three devices.
  ASSERT_TRUE(input.create(&window, false, true));
  EXPECT_EQ(headless::liveInputSystemCount(), 1);
  EXPECT_EQ(headless::liveInputDeviceCount(), 1);
  EXPECT_EQ(input.keyState, nullptr);
  EXPECT_EQ(input.keyboardDevice, nullptr);

  // Released before anything new is made: a failure of the very first step
  // leaves nothing of the old objects.
  headless::failNextInputOperation("createInputSystem");
  EXPECT_FALSE(input.create(&window, false, true));
  EXPECT_EQ(headless::liveInputSystemCount(), 0);
  EXPECT_EQ(headless::liveInputDeviceCount(), 0);
  EXPECT_EQ(input.mouseDevice, nullptr);
  EXPECT_EQ(input.mouseDeltaX(), 0);
}

TEST_F(InputObject, ANewDeviceDoesNotRepeatTheOldDevicesMotion) {
  ASSERT_TRUE(input.create(&window, false, true));
  headless::moveMouse(8);
  input.poll();
  ASSERT_EQ(input.mouseDeltaX(), 8);
  // With the window away, the new device's reads fail and a poll keeps the value it had. The 0
  // below can then come only from create() clearing the old 8.
  deactivate(true);
  ASSERT_TRUE(input.create(&window, false, true));
  input.poll();
  EXPECT_EQ(input.mouseDeltaX(), 0);
}

// One row of the table below: the operation made to fail, the devices asked for and the message
// expected in the sink.
struct CreationFault {
  const char* operation;
  bool keyboard;
  bool mouse;
  const char* message;
};

// The same input object serves every row without a release in between, so each create() also
// starts from whatever the failed one before it left behind.
TEST_F(InputObject, EveryCreationFailureReportsItsMessage) {
  const CreationFault cases[] = {
      {"createInputSystem", false, true, "Could not create DirectInput interface"},
      {"createInputDevice", false, true, "Could not create DirectInputDevice for the mouse"},
      {"setDataFormat", false, true, "Could not SetDataFormat for the mouse inputdevice"},
      {"setCooperativeLevel", false, true, "Could not SetCooperativeLevel for the mouse inputdevice"},
      {"createInputDevice", true, false, "Could not create DirectInputDevice for the keyboard"},
      {"setDataFormat", true, false, "Could not SetDataFormat for the keyboard inputdevice"},
      {"setCooperativeLevel", true, false, "Could not SetCooperativeLevel for the keyboard inputdevice"},
      // The mouse is made first: its failure comes before the keyboard's.
      {"createInputDevice", true, true, "Could not create DirectInputDevice for the mouse"},
  };
  for (const CreationFault& c : cases) {
    // Drops a fault an earlier row may have left unused, and replaces the message so that an old
    // one cannot satisfy the check.
    headless::clearEventFailures();
    errorSink.report("no message yet");
    ASSERT_TRUE(headless::failNextInputOperation(c.operation));
    EXPECT_FALSE(input.create(&window, c.keyboard, c.mouse)) << c.message;
    EXPECT_EQ(lastMessage(), c.message);
    // This includes the last row, where the mouse fails before the keyboard's turn comes.
    if (c.keyboard) {
      EXPECT_EQ(input.keyState, nullptr) << "the buffer comes only with a working keyboard";
    }
  }
}

// A failed create() does not clean up after itself: the system and the half-prepared mouse stay
// until releaseAll(), the next create() or the destructor. Polling in that state must be harmless.
TEST_F(InputObject, AFailedCreationKeepsWhatWasMadeUntilReleased) {
  headless::failNextInputOperation("setCooperativeLevel");
  EXPECT_FALSE(input.create(&window, false, true));
  EXPECT_NE(input.directInput, nullptr);
  EXPECT_NE(input.mouseDevice, nullptr);
  input.poll();  // a device that never got its level only fails its reads
  EXPECT_EQ(input.mouseDeltaX(), 0);
  input.releaseAll();
  EXPECT_EQ(headless::liveInputSystemCount(), 0);
  EXPECT_EQ(headless::liveInputDeviceCount(), 0);
}

TEST_F(InputObject, AWindowThatIsNotOpenCannotTakeTheDevices) {
  KRVWindow closed;
  // With an instance set, creation gets as far as the cooperative level, which needs an open
  // window. The null window further down already fails at the interface.
  closed.instance = platform::currentInstance();
  EXPECT_FALSE(input.create(&closed, false, true));
  EXPECT_EQ(lastMessage(), "Could not SetCooperativeLevel for the mouse inputdevice");
  EXPECT_FALSE(input.create(nullptr, false, true));
  EXPECT_EQ(lastMessage(), "Could not create DirectInput interface");
}

TEST_F(InputObject, TheKeyboardOnRequestFillsItsBuffer) {
  ASSERT_TRUE(input.create(&window, true, false));
  ASSERT_NE(input.keyState, nullptr);
  EXPECT_EQ(input.mouseDevice, nullptr);
  EXPECT_EQ(input.mouseDeltaX(), 0) << "no mouse, no motion";
  headless::setDeviceKey(0x1E, true);
  input.poll();
  // The code given to the device is the index into the buffer. A held key has its high bit set,
  // and the neighbouring entry shows that no other byte was touched there.
  EXPECT_EQ(input.keyState[0x1E], 0x80);
  EXPECT_EQ(input.keyState[0x1F], 0x00);
}

TEST_F(InputObject, TheDestructorReleasesEverything) {
  {
    // The inner scope ends this object before the counts are read. The fixture's own input object
    // created nothing, so the counts belong to this one alone.
    KRVInput local;
    ASSERT_TRUE(local.create(&window, true, true));
    EXPECT_EQ(headless::liveInputDeviceCount(), 2);
  }
  EXPECT_EQ(headless::liveInputSystemCount(), 0);
  EXPECT_EQ(headless::liveInputDeviceCount(), 0);
}

}  // namespace
