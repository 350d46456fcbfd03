// The frame pool: every chunk of a run claimed exactly once whatever the
// number of threads, runs back to back and after the workers went to sleep,
// runs for fewer workers, work the caller does between begin and join, a
// change of the thread count, the bounds of the setting, parallelFor and its
// reduction, the processor limit, the wait counter, a worker's bell, which
// a late ring must not take back, and the home shares of a range.
#include "render/frame_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using render::FramePool;
using render::HomeChunks;
using render::WorkChunks;

// Each item's count goes up by one per run that covers it.
struct CountingRun {
  explicit CountingRun(int items) : counts(static_cast<size_t>(items)) {}
  void start(FramePool& pool, int smallest) {
    chunks.reset(static_cast<int>(counts.size()), pool.chunkSize(static_cast<int>(counts.size()), smallest));
  }
  void operator()(int participant) {
    int begin = 0, end = 0;
    while (chunks.take(begin, end))
      for (int i = begin; i < end; ++i) counts[static_cast<size_t>(i)].fetch_add(1, std::memory_order_relaxed);
    participants[participant].fetch_add(1, std::memory_order_relaxed);
  }
  std::vector<std::atomic<int>> counts;
  std::atomic<int> participants[FramePool::kMaxThreads] = {};
  WorkChunks chunks;
};

TEST(FramePoolTest, EveryItemIsDoneOncePerRunAtAnyThreadCount) {
  struct Case {
    int threads, items, smallest;
  };
  const Case cases[] = {{1, 1000, 2}, {2, 1000, 2}, {3, 7, 1}, {8, 1, 1}, {8, 0, 1}, {8, 1080, 2}, {15, 479, 2},
                        {15, 3840, 16}};
  for (const Case& c : cases) {
    FramePool pool(c.threads);
    CountingRun counting(c.items);
    const int runs = 200;
    for (int run = 0; run < runs; ++run) {
      counting.start(pool, c.smallest);
      pool.run(counting, run + 1 < runs);
    }
    for (int i = 0; i < c.items; ++i)
      ASSERT_EQ(counting.counts[static_cast<size_t>(i)].load(), runs)
          << c.threads << " threads, " << c.items << " items: item " << i;
    // The caller takes part in every run; nobody beyond the count does.
    EXPECT_EQ(counting.participants[0].load(), runs);
    for (int p = c.threads; p < FramePool::kMaxThreads; ++p) EXPECT_EQ(counting.participants[p].load(), 0) << p;
  }
}

TEST(FramePoolTest, ARunForFewerWorkersCoversEveryItemAndKeepsTheOthersOut) {
  // Limits that shrink and grow from run to run, runs back to back and
  // after the workers went to sleep: the workers left out must wake again
  // when a run wants them, and never enter one that does not.
  struct Step {
    int workers;
    bool moreFollows, pause;
  };
  const Step steps[] = {{7, true, false}, {2, true, false}, {0, true, false}, {5, false, true}, {1, false, false},
                        {7, true, true},  {3, true, false}, {64, false, false}, {4, false, true}};
  FramePool pool(8);
  CountingRun counting(2000);
  int runs = 0;
  for (int round = 0; round < 30; ++round) {
    for (const Step& step : steps) {
      for (auto& p : counting.participants) p.store(0, std::memory_order_relaxed);
      counting.start(pool, 1);
      pool.run([](void* context, int participant) { (*static_cast<CountingRun*>(context))(participant); },
               &counting, step.moreFollows, step.workers);
      ++runs;
      for (int p = std::min(step.workers, 7) + 1; p < FramePool::kMaxThreads; ++p)
        ASSERT_EQ(counting.participants[p].load(), 0) << "worker " << p << " in a run for " << step.workers;
      if (step.pause) std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
  }
  for (const auto& count : counting.counts) ASSERT_EQ(count.load(), runs);
}

TEST(FramePoolTest, RunsAfterTheWorkersWentToSleepStillCoverEveryItem) {
  FramePool pool(4);
  CountingRun counting(512);
  for (int run = 0; run < 6; ++run) {
    counting.start(pool, 1);
    pool.run(counting, false);
    // Far longer than any spin between frames.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  for (const auto& count : counting.counts) ASSERT_EQ(count.load(), 6);
}

TEST(FramePoolTest, TheCallerWorksBetweenBeginAndJoinWhileTheWorkersRun) {
  FramePool pool(3);
  for (int round = 0; round < 50; ++round) {
    CountingRun counting(300);
    counting.start(pool, 1);
    pool.begin([](void* context, int participant) { (*static_cast<CountingRun*>(context))(participant); }, &counting,
               false);
    // Something of the caller's own meanwhile, as the banded pass copies a band.
    int own = 0;
    for (int i = 0; i < 1000; ++i) own += i;
    pool.join();
    EXPECT_EQ(own, 499500);
    for (const auto& count : counting.counts) ASSERT_EQ(count.load(), 1);
  }
}

TEST(FramePoolTest, TheThreadCountCanChangeBetweenRunsAndStaysInItsBounds) {
  FramePool pool(2);
  for (int threads : {5, 1, 15, 3, 3}) {
    ASSERT_TRUE(pool.setThreads(threads));
    EXPECT_EQ(pool.threads(), threads);
    CountingRun counting(100);
    counting.start(pool, 1);
    pool.run(counting, false);
    for (const auto& count : counting.counts) ASSERT_EQ(count.load(), 1) << threads;
  }
  for (int refused : {0, -1, FramePool::kMaxThreads + 1}) {
    EXPECT_FALSE(pool.setThreads(refused)) << refused;
    EXPECT_EQ(pool.threads(), 3);
  }
  EXPECT_TRUE(pool.setThreads(FramePool::kMaxThreads));
}

TEST(FramePoolTest, OneThreadDrawsEverythingAsOneChunkOnTheCaller) {
  FramePool pool(1);
  EXPECT_EQ(pool.chunkSize(960, 2), 960);
  std::thread::id ran;
  auto record = [&](int) { ran = std::this_thread::get_id(); };
  pool.run(record, false);
  EXPECT_EQ(ran, std::this_thread::get_id());
}

TEST(FramePoolTest, TheDefaultDrawsWithTheUsableProcessorsAtMostEight) {
  const int threads = render::defaultDrawingThreads();
  EXPECT_GE(threads, 1);
  EXPECT_LE(threads, 8);
  EXPECT_LE(threads, static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
}

TEST(FramePoolTest, ParallelForCoversEveryItemOnceAndTheReductionSeesEveryChunk) {
  struct Case {
    int threads, items, grain;
  };
  const Case cases[] = {{1, 1000, 2}, {2, 1000, 2}, {3, 7, 1}, {8, 1, 1}, {8, 0, 1}, {15, 479, 2}, {15, 3840, 16}};
  for (const Case& c : cases) {
    FramePool pool(c.threads, FramePool::kMaxThreads);
    std::vector<std::atomic<int>> counts(static_cast<size_t>(c.items));
    std::atomic<int> outOfRange{0};
    for (int run = 0; run < 50; ++run) {
      pool.parallelFor(c.items, c.grain, [&](int begin, int end, int participant) {
        if (participant < 0 || participant >= c.threads) outOfRange.fetch_add(1);
        for (int i = begin; i < end; ++i) counts[static_cast<size_t>(i)].fetch_add(1, std::memory_order_relaxed);
      });
      // The sum of the items, folded per participant then over them; a
      // share lost or folded twice changes it.
      const int64_t sum = pool.parallelReduce(
          c.items, c.grain, int64_t{0},
          [](int begin, int end) {
            int64_t part = 0;
            for (int i = begin; i < end; ++i) part += i;
            return part;
          },
          [](int64_t a, int64_t b) { return a + b; }, run % 2 == 0);
      ASSERT_EQ(sum, static_cast<int64_t>(c.items) * (c.items - 1) / 2) << c.threads << " threads, run " << run;
    }
    for (int i = 0; i < c.items; ++i) ASSERT_EQ(counts[static_cast<size_t>(i)].load(), 50) << c.threads << ": " << i;
    EXPECT_EQ(outOfRange.load(), 0);
  }
}

TEST(FramePoolTest, NoMoreThreadsTakePartThanTheProcessorLimit) {
  // Eight threads on two processors: two take part, and the chunks are cut
  // for two; on one processor the caller draws everything in one call.
  struct Case {
    int threads, processors, mostParticipants;
  };
  for (const Case& c : {Case{8, 2, 2}, Case{8, 1, 1}, Case{3, 15, 3}}) {
    FramePool pool(c.threads, c.processors);
    EXPECT_EQ(pool.activeThreads(), c.mostParticipants);
    std::atomic<int> seen[FramePool::kMaxThreads] = {};
    std::atomic<int> calls{0};
    for (int run = 0; run < 100; ++run)
      pool.parallelFor(4000, 1, [&](int, int, int participant) {
        seen[participant].fetch_add(1);
        calls.fetch_add(1);
      });
    for (int p = c.mostParticipants; p < FramePool::kMaxThreads; ++p) EXPECT_EQ(seen[p].load(), 0) << p;
    if (c.mostParticipants == 1) {
      EXPECT_EQ(calls.load(), 100);
    }
  }
  FramePool pool(8, 2);
  pool.setProcessorLimit(FramePool::kMaxThreads);
  EXPECT_EQ(pool.activeThreads(), 8);
}

TEST(FramePoolTest, TheParticipantCapHoldsFromRunToRunWithoutARestart) {
  // The cap moves between runs, as paced frames move it: each run has at
  // most the cap's participants and takes every item once, and a cap raised
  // again brings the sleeping workers back in.
  FramePool pool(8, 8);
  for (int cap : {8, 2, 1, 5, 8, 3}) {
    pool.setParticipantCap(cap);
    EXPECT_EQ(pool.activeThreads(), cap);
    std::atomic<int> taken[4000] = {};
    std::atomic<bool> seen[FramePool::kMaxThreads] = {};
    for (int run = 0; run < 50; ++run) {
      pool.parallelFor(4000, 1, [&](int begin, int end, int participant) {
        seen[participant].store(true);
        for (int i = begin; i < end; ++i) taken[i].fetch_add(1);
      });
    }
    for (int i = 0; i < 4000; ++i) ASSERT_EQ(taken[i].load(), 50) << "cap " << cap << ", item " << i;
    for (int p = cap; p < FramePool::kMaxThreads; ++p) EXPECT_FALSE(seen[p].load()) << "cap " << cap << ", " << p;
  }
}

TEST(WaitCounterTest, AWaiterReturnsOnlyAtTheGoalAndSeesWhatTheCountersWrote) {
  // Workers each write their slot, then count; the waiter, which helps with
  // the slots left unclaimed, must find every slot written once it returns.
  for (int round = 0; round < 200; ++round) {
    render::WaitCounter counter;
    constexpr int kSlots = 64;
    counter.reset(kSlots);
    int slots[kSlots] = {};
    std::atomic<int> next{0};
    auto doOne = [&] {
      const int slot = next.fetch_add(1);
      if (slot >= kSlots) return false;
      slots[slot] = slot + 1;
      counter.add();
      return true;
    };
    std::thread a([&] { while (doOne()) {} });
    std::thread b([&] { while (doOne()) {} });
    counter.wait(doOne);
    EXPECT_TRUE(counter.done());
    for (int i = 0; i < kSlots; ++i) ASSERT_EQ(slots[i], i + 1) << "round " << round;
    a.join();
    b.join();
  }
  // Without help: a wait that sleeps is woken by the count that reaches the goal.
  render::WaitCounter counter;
  counter.reset(3);
  std::thread late([&] {
    for (int i = 0; i < 3; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      counter.add();
    }
  });
  counter.wait();
  EXPECT_TRUE(counter.done());
  late.join();
}

}  // namespace

TEST(HomeChunksTest, EachParticipantStartsInItsOwnShareAndEveryItemIsTakenOnce) {
  struct Case {
    int items, chunk, participants;
  };
  // Shares even and uneven, more participants than chunks, a chunk larger
  // than the range, nothing to do, more participants than shares are kept.
  const Case cases[] = {{960, 8, 4}, {960, 8, 8}, {1000, 7, 15}, {5, 2, 8}, {3, 10, 4}, {0, 2, 4}, {4000, 1, 100}};
  for (const Case& c : cases) {
    HomeChunks chunks;
    chunks.reset(c.items, c.chunk, c.participants);
    // The shares tile the range in order, cut at chunk boundaries, and
    // differ in size by at most one chunk.
    int expectedBegin = 0, smallest = c.items, largest = 0;
    for (int s = 0; s < chunks.count; ++s) {
      const int first = chunks.shares[s].next.load();
      EXPECT_EQ(first, expectedBegin) << c.items << "/" << c.chunk << "/" << c.participants << " share " << s;
      EXPECT_EQ(first % c.chunk, 0);
      expectedBegin = std::max(first, chunks.shares[s].end);
      smallest = std::min(smallest, chunks.shares[s].end - first);
      largest = std::max(largest, chunks.shares[s].end - first);
    }
    EXPECT_EQ(expectedBegin, c.items);
    if (c.items > 0) {
      EXPECT_LE(largest - smallest, c.chunk);
    }
    // Taken in turns, participant by participant: each first chunk lies in
    // the taker's own share while that share has any.
    std::vector<int> counts(static_cast<size_t>(c.items), 0);
    const int takers = std::min(c.participants, HomeChunks::kMostShares);
    std::vector<int> search(static_cast<size_t>(takers));
    for (int p = 0; p < takers; ++p) search[static_cast<size_t>(p)] = p;
    for (bool any = true; any;) {
      any = false;
      for (int p = 0; p < takers; ++p) {
        int begin = 0, end = 0;
        const bool first = search[static_cast<size_t>(p)] == p && p < chunks.count;
        const int ownBegin = p < chunks.count ? chunks.shares[p].next.load() : 0;
        const int ownEnd = p < chunks.count ? chunks.shares[p].end : 0;
        if (!chunks.take(search[static_cast<size_t>(p)], begin, end)) continue;
        any = true;
        if (first && ownBegin < ownEnd) {
          EXPECT_TRUE(begin >= ownBegin && end <= ownEnd) << "participant " << p;
        }
        for (int i = begin; i < end; ++i) ++counts[static_cast<size_t>(i)];
      }
    }
    for (int i = 0; i < c.items; ++i) ASSERT_EQ(counts[static_cast<size_t>(i)], 1) << "item " << i;
  }
}

TEST(HomeChunksTest, ThreadsTakingAtOnceTakeEveryItemOnce) {
  const int items = 3001, participants = 6;
  for (int round = 0; round < 50; ++round) {
    HomeChunks chunks;
    chunks.reset(items, 3, participants);
    std::vector<std::atomic<int>> counts(items);
    std::vector<std::thread> threads;
    for (int p = 0; p < participants; ++p)
      threads.emplace_back([&, p] {
        int begin = 0, end = 0;
        for (int share = p; chunks.take(share, begin, end);)
          for (int i = begin; i < end; ++i) counts[static_cast<size_t>(i)].fetch_add(1, std::memory_order_relaxed);
      });
    for (std::thread& t : threads) t.join();
    for (int i = 0; i < items; ++i) ASSERT_EQ(counts[static_cast<size_t>(i)].load(), 1) << "item " << i;
  }
}

TEST(RunBellTest, ALateRingNeverTakesTheBellBack) {
  // A thread that saw run `from` and passes it on only after the bell moved
  // on to `to` must leave `to` in place, across the wrap of the numbers too:
  // a worker asleep on `from` would otherwise miss `to` for good.
  struct Case {
    uint32_t from, to;
  };
  const Case cases[] = {{953, 960}, {1, 2}, {0xFFFFFFF0u, 5}, {0xFFFFFFFFu, 0}};
  for (const Case& c : cases) {
    render::RunBell bell;
    bell.run.store(c.from);
    bell.ring(c.to);
    bell.ring(c.from);
    EXPECT_EQ(bell.run.load(), c.to) << c.from << " -> " << c.to;
  }
}
