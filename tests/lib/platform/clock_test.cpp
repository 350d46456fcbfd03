// The clocks: the counter and tick count follow the fake clock when it is on
// and the monotonic clock otherwise; the real clock and the sleep ignore it.
#include "lib/platform/i_clock.h"

#include <gtest/gtest.h>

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
