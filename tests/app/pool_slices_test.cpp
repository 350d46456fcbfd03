// The display services' slices on the frame pool: at every thread count
// each item is handed to exactly one slice, slices are never smaller than
// their grain unless they end the range, and with the pool switched off the
// whole range is one call on the caller's thread, as is a copy made while
// the pool draws.
#include "app/pool_slices.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "lib/platform/i_slices.h"
#include "render/frame_pool.h"

namespace {

struct Tally {
  std::vector<std::atomic<int>> seen;
  std::atomic<int> calls{0};
  std::atomic<int> undersized{0};
  int items = 0;
  int grain = 0;
  explicit Tally(int count, int smallest) : seen(static_cast<size_t>(count)), items(count), grain(smallest) {}
};

void countRows(void* context, int begin, int end) {
  auto* tally = static_cast<Tally*>(context);
  tally->calls.fetch_add(1);
  if (end - begin < tally->grain && end != tally->items) tally->undersized.fetch_add(1);
  for (int i = begin; i < end; ++i) tally->seen[static_cast<size_t>(i)].fetch_add(1);
}

// Slices of 480 rows asked for here run as one call on this thread.
void expectOneCallOnThisThread(const char* where) {
  Tally tally(480, 16);
  const std::thread::id asking = std::this_thread::get_id();
  std::thread::id ranOn;
  platform::runSlices(480, 16, [&](int begin, int end) {
    ranOn = std::this_thread::get_id();
    countRows(&tally, begin, end);
  });
  EXPECT_EQ(tally.calls.load(), 1) << where;
  EXPECT_EQ(ranOn, asking) << where;
}

TEST(PoolSlices, EveryItemOnceAtEveryThreadCount) {
  const int before = render::drawingThreads();
  shareSlicesWithThePool(true);
  for (const int threads : {1, 2, 8, 15}) {
    ASSERT_TRUE(render::setDrawingThreads(threads));
    for (const int items : {1, 15, 16, 17, 480, 2160}) {
      for (const int grain : {1, 16}) {
        SCOPED_TRACE(std::to_string(threads) + " threads, " + std::to_string(items) + " items, grain " +
                     std::to_string(grain));
        Tally tally(items, grain);
        platform::runSlices(items, grain, &countRows, &tally);
        for (int i = 0; i < items; ++i) ASSERT_EQ(tally.seen[static_cast<size_t>(i)].load(), 1) << "item " << i;
        EXPECT_EQ(tally.undersized.load(), 0);
        if (threads == 1) {
          EXPECT_EQ(tally.calls.load(), 1);
        }
      }
    }
  }
  shareSlicesWithThePool(false);
  ASSERT_TRUE(render::setDrawingThreads(8));
  expectOneCallOnThisThread("with the pool switched off");
  render::setDrawingThreads(before);
}

TEST(PoolSlices, ACopyMadeWhileThePoolDrawsStaysOnItsThread) {
  // A copy beside a run (begun, not yet joined) and one inside a run, on
  // the caller's part and on a worker's: each is one call on the thread
  // that asked, never a run of the pool within its own run.
  const int before = render::drawingThreads();
  shareSlicesWithThePool(true);
  ASSERT_TRUE(render::setDrawingThreads(8));
  render::FramePool& pool = render::framePool();
  pool.begin([](void*, int) {}, nullptr, false);
  expectOneCallOnThisThread("beside a run");
  pool.join();
  std::atomic<int> insideCopies{0};
  pool.parallelFor(64, 1, [&](int, int, int participant) {
    expectOneCallOnThisThread(participant == 0 ? "inside, the caller's part" : "inside, a worker's part");
    insideCopies.fetch_add(1);
  });
  EXPECT_GE(insideCopies.load(), 1);
  // Joined, the pool shares copies out again.
  EXPECT_TRUE(pool.mayBeginHere());
  shareSlicesWithThePool(false);
  render::setDrawingThreads(before);
}

}  // namespace
