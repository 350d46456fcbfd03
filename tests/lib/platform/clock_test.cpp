// The clocks: the counter and tick count follow the fake clock when it is on
// and the monotonic clock otherwise; the real clock and the sleep ignore it,
// and follow the headless back end's settable real clock instead.
#include "lib/platform/i_clock.h"

#include <gtest/gtest.h>

#include <vector>

#include "lib/platform/headless/headless_clock.h"
#include "lib/platform/headless/headless_events.h"

namespace {

// The fake clock is global, so it is switched off again for the tests that need the real one.
class FakeClock : public ::testing::Test {
 protected:
  void SetUp() override { platform::useFakeClock(true); }
  void TearDown() override { platform::useFakeClock(false); }
};

}  // namespace

TEST_F(FakeClock, CounterAndTicksFollowTheSetTime) {
  platform::setFakeClockNanoseconds(1'500'000'000);
  EXPECT_EQ(platform::queryPerformanceCounter(), 1'500'000'000);
  // The counter shows the nanoseconds as set, while the tick count is in milliseconds:
  // 1,500,000,000 / 1,000,000 = 1500.
  EXPECT_EQ(platform::tickCount(), 1500u);
  platform::advanceFakeClockNanoseconds(250'000'000);
  EXPECT_EQ(platform::queryPerformanceCounter() * 1.0 / platform::queryPerformanceFrequency(), 1.75);
  EXPECT_EQ(platform::tickCount(), 1750u);
}

TEST_F(FakeClock, TickCountWrapsAt32Bits) {
  // Five milliseconds before 2^32, so the tick count is 2^32 - 5 = 0xFFFFFFFB. Ten more pass the
  // limit and leave 5.
  platform::setFakeClockNanoseconds((int64_t{1} << 32) * 1'000'000 - 5'000'000);
  EXPECT_EQ(platform::tickCount(), 0xFFFFFFFBu);
  platform::advanceFakeClockNanoseconds(10'000'000);
  EXPECT_EQ(platform::tickCount(), 5u);
}

TEST(RealClock, CounterIsMonotonic) {
  ASSERT_FALSE(platform::fakeClockInUse());
  const int64_t first = platform::queryPerformanceCounter();
  const int64_t second = platform::queryPerformanceCounter();
  // Two reads in a row may give the same value.
  EXPECT_LE(first, second);
  EXPECT_GT(platform::queryPerformanceFrequency(), 0);
}

TEST_F(FakeClock, TheRealClockAndTheSleepIgnoreIt) {
  platform::setFakeClockNanoseconds(0);
  const int64_t before = platform::realClockNanoseconds();
  platform::sleepNanoseconds(2'000'000);
  EXPECT_GE(platform::realClockNanoseconds() - before, 2'000'000);
  // The sleep took real time without moving the fake clock.
  EXPECT_EQ(platform::queryPerformanceCounter(), 0);
}

// Set, it moves only when slept (at once, each sleep recorded) and by its
// step per reading; the fake clock goes its own way; resetting the events
// gives the system's clock back.
TEST(SettableRealClock, MovesOnlyBySleepsAndReadingsAndIsRecorded) {
  namespace headless = platform::headless;
  headless::useSettableRealClock(true);
  headless::setSettableRealClockNanoseconds(1'000);
  EXPECT_EQ(platform::realClockNanoseconds(), 1'000);
  EXPECT_EQ(platform::realClockNanoseconds(), 1'000);
  headless::setRealClockStepPerReading(10);
  EXPECT_EQ(platform::realClockNanoseconds(), 1'000);
  EXPECT_EQ(platform::realClockNanoseconds(), 1'010);
  platform::sleepNanoseconds(5'000'000'000);  // no real wait
  platform::sleepNanoseconds(0);              // nothing, and not recorded
  platform::sleepNanoseconds(-3);
  EXPECT_EQ(platform::realClockNanoseconds(), 5'000'001'020);
  EXPECT_EQ(headless::sleepsTaken(), (std::vector<int64_t>{5'000'000'000}));
  EXPECT_EQ(headless::realClockReadings(), 5u);
  EXPECT_FALSE(platform::fakeClockInUse());

  headless::resetEvents();
  EXPECT_TRUE(headless::sleepsTaken().empty());
  const int64_t before = platform::realClockNanoseconds();
  platform::sleepNanoseconds(2'000'000);
  EXPECT_GE(platform::realClockNanoseconds() - before, 2'000'000);
  EXPECT_TRUE(headless::sleepsTaken().empty());
}
