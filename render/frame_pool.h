// The frame pool: worker threads, started once, that draw parts of a frame
// beside the thread that asks for it. A run hands one task to every thread
// that takes part (the caller always does, as participant 0); the task splits
// its work into chunks that the participants claim one after another
// (WorkChunks; parallelFor does both, each participant beginning with a
// share of its own, HomeChunks), so the caller alone can finish any run
// and a worker that is slow to wake simply claims less. Between runs a worker
// spins only while the next run is due within microseconds, as the gaps
// between the last frames tell; otherwise it sleeps in a futex wait, so
// serial parts of a frame (a present, a copy), frames shown at a display's
// pace, and a walk that draws nothing use no processor time on the workers.
// Sleeping workers are woken along a tree (the caller wakes one, each worker
// two more), so the caller pays for one wake-up, not one per thread. No more
// threads take part in a run than the process has processors to run them
// on: more would only take turns on the same processors.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <utility>
#include <vector>

namespace render {

// Chunks of a range [0, end) handed out one by one: one atomic step per
// chunk, no lock.
struct alignas(64) WorkChunks {
  std::atomic<int> next{0};
  int end = 0;
  int size = 1;

  // The range split into chunks of `chunk` items (at least 1).
  void reset(int items, int chunk) {
    next.store(0, std::memory_order_relaxed);
    end = items;
    size = chunk > 0 ? chunk : 1;
  }
  // The next chunk [begin, stop); false when none is left.
  bool take(int& begin, int& stop) {
    const int first = next.fetch_add(size, std::memory_order_relaxed);
    if (first >= end) return false;
    begin = first;
    stop = std::min(first + size, end);
    return true;
  }
};

// The chunks of a range in one share per participant, cut at chunk
// boundaries: each participant takes the chunks of its own share first and
// then those left in the others. So a participant draws the same part of
// every frame whenever the threads keep pace, and what it wrote and read for
// that part (the rows of the target, the column tables, the texels they
// show) is still in its own caches next frame instead of another core's.
struct HomeChunks {
  static constexpr int kMostShares = 64;
  WorkChunks shares[kMostShares];
  int count = 1;

  void reset(int items, int chunk, int participants) {
    chunk = chunk > 0 ? chunk : 1;
    const int chunks = (items + chunk - 1) / chunk;
    count = std::clamp(participants, 1, std::min(kMostShares, std::max(chunks, 1)));
    for (int i = 0; i < count; ++i) {
      const int first = static_cast<int>(static_cast<int64_t>(chunks) * i / count) * chunk;
      const int stop = std::min(static_cast<int>(static_cast<int64_t>(chunks) * (i + 1) / count) * chunk, items);
      shares[i].next.store(first, std::memory_order_relaxed);
      shares[i].end = stop;
      shares[i].size = chunk;
    }
  }
  // The next chunk [begin, stop) for the participant whose search stands at
  // `share` (start it at the participant's own number); false when no share
  // has any left.
  bool take(int& share, int& begin, int& stop) {
    share %= count;
    for (int looked = 0; looked < count; ++looked) {
      if (shares[share].take(begin, stop)) return true;
      share = share + 1 == count ? 0 : share + 1;
    }
    return false;
  }
};

// A sleeping worker's bell: the latest run passed on to it, which it waits
// on. The bell only moves forward (in the wrapping order of run numbers):
// a ring that comes late, from a thread descheduled since it saw its run,
// leaves a newer run in place. Were it put back, the bell could hold again
// the very value its worker waits on, and the wake-up of the newer run
// would be lost for good.
struct alignas(64) RunBell {
  std::atomic<uint32_t> run{0};

  // Moves the bell on to `newRun` unless it holds that run or a newer one;
  // wakes the worker when it moved and the worker sleeps on it.
  void ring(uint32_t newRun) {
    uint32_t current = run.load(std::memory_order_relaxed);
    // The difference as signed: positive when newRun comes after current.
    while (static_cast<int32_t>(newRun - current) > 0) {
      if (run.compare_exchange_weak(current, newRun, std::memory_order_release, std::memory_order_relaxed)) {
        run.notify_one();
        return;
      }
    }
  }
};

// A count of work done that threads wait on until it reaches its goal (the
// chunks of a band drawn, say). Counting releases what the counting thread
// wrote before; a wait that returns has acquired all of it.
struct alignas(64) WaitCounter {
  std::atomic<int> count{0};
  int goal = 0;

  // Starts over at 0, done at `newGoal` (while no thread counts or waits).
  void reset(int newGoal) {
    count.store(0, std::memory_order_relaxed);
    goal = newGoal;
  }
  bool done() const { return count.load(std::memory_order_acquire) >= goal; }
  // Counts `n` more; the count that reaches the goal wakes the waiters.
  void add(int n = 1) {
    const int before = count.fetch_add(n, std::memory_order_acq_rel);
    if (before < goal && before + n >= goal) count.notify_all();
  }
  // Returns once the goal is reached. Until then it helps: it calls help()
  // for as long as that finds work (returns true), then spins a little, as
  // what it waits for is being done on other threads, then sleeps.
  template <class Help>
  void wait(const Help& help) {
    while (!done())
      if (!help()) break;
    for (int i = 0; i < kSpins; ++i) {
      if (done()) return;
      pause();
    }
    for (;;) {
      const int now = count.load(std::memory_order_acquire);
      if (now >= goal) return;
      count.wait(now, std::memory_order_acquire);
    }
  }
  void wait() {
    wait([] { return false; });
  }

 private:
  static constexpr int kSpins = 2048;
  static void pause();
};

// One value per participant of a run, each on a cache line of its own, so
// that participants adding up their own share do not share lines.
template <class T>
class PerParticipant;

class FramePool {
 public:
  // The most threads a pool draws with, the caller included.
  static constexpr int kMaxThreads = 64;
  // The most the default takes, however many processors there are.
  static constexpr int kMostDefaultThreads = 8;

  using Task = void (*)(void* context, int participant);

  // `processors` 0: as many as the process may use.
  explicit FramePool(int threads, int processors = 0);
  ~FramePool();
  FramePool(const FramePool&) = delete;
  FramePool& operator=(const FramePool&) = delete;

  // The number of threads that draw, the caller included: 1 .. kMaxThreads.
  // The workers are started on the first run after the change. False, and
  // nothing changed, for a count out of range.
  bool setThreads(int count);
  int threads() const { return threadCount; }

  // Hands the task to the workers; the caller may do other work and then
  // must call join(), which runs the task as participant 0 and returns when
  // every participant has left it. `moreFollows` says that another run comes
  // within the same frame, so the workers wait for it spinning; after the
  // last run of a frame they spin only when the last gaps between frames
  // were all a matter of microseconds, else they sleep. At most `workers` workers take part besides
  // the caller; the others are not woken and sleep through the run, so a
  // run that is short of work (beside a copy the caller makes, say) does
  // not keep idle threads spinning.
  void begin(Task task, void* context, bool moreFollows, int workers = kMaxThreads);
  void join();

  // True on the thread that may begin a run now: no run of this pool is
  // under way (begun and not yet joined, the caller's own part included) and
  // the thread is not one of its workers. Work that may come from inside a
  // run (a copy beside the drawing, say) asks before it shares itself out.
  bool mayBeginHere() const { return !runUnderWay && !onWorkerThread; }

  // begin and join with nothing in between.
  void run(Task task, void* context, bool moreFollows, int workers = kMaxThreads) {
    begin(task, context, moreFollows, workers);
    join();
  }
  // The same for a callable taking the participant.
  template <class Work>
  void run(Work& work, bool moreFollows) {
    run([](void* context, int participant) { (*static_cast<Work*>(context))(participant); }, &work, moreFollows);
  }

  // body(begin, end, participant) for chunks [begin, end) of [0, items),
  // each item once, shared out among the threads (chunkSize(items, grain)
  // items a chunk, each thread beginning with the same share of the range
  // every time); returns when all are done. The caller alone takes the
  // whole range in one call. `moreFollows` as for run().
  template <class Body>
  void parallelFor(int items, int grain, const Body& body, bool moreFollows = false);

  // parallelFor with a reduction: each participant folds the values of its
  // chunks, body(begin, end), into its own share with combine, starting
  // from `identity`; the shares are then folded in participant order. The
  // caller alone returns combine(identity, body(0, items)).
  template <class T, class Body, class Combine>
  T parallelReduce(int items, int grain, const T& identity, const Body& body, const Combine& combine,
                   bool moreFollows = false);

  // Chunks for `items` items among the threads that take part: several
  // chunks per thread so that uneven chunks even out, none smaller than
  // `smallest`, and one chunk holding everything when the caller draws
  // alone.
  int chunkSize(int items, int smallest) const;

  // The most threads that may take part in any run: the thread count, at
  // most the processor limit. The workers are started for these.
  int mostParticipants() const { return std::min(threadCount, processorLimit); }
  // The threads that take part in a run: mostParticipants(), at most the
  // participant cap.
  int activeThreads() const { return std::min(mostParticipants(), participantCap); }
  // At most `count` threads (1 .. kMaxThreads) take part in the runs from
  // the next one on, without the workers being restarted: those left out
  // sleep. For frames shown at a pace (DrawingPace), which need fewer threads
  // than the walk has to finish in good time.
  void setParticipantCap(int count) { participantCap = std::clamp(count, 1, kMaxThreads); }
  // How many threads may take part in a run at most: by default the
  // processors the process may use (platform::usableProcessorCount, read
  // when the pool is made). Takes effect at the next start of the workers.
  void setProcessorLimit(int processors);
  int processors() const { return processorLimit; }

 private:
  void startWorkers();
  void stopWorkers();
  void work(int participant);
  // Waits for a run after `seen`, spinning first when `spin` says so.
  void awaitRun(int participant, uint32_t seen, bool spin);
  void awaitLeft();
  // Tells worker `participant` (when there is one) that run `run` began.
  void ring(int participant, uint32_t run);

  int threadCount;
  int processorLimit;
  int participantCap = kMaxThreads;
  bool started = false;
  // The run begun was handed to the workers (join closes its gate).
  bool gateOpened = false;
  // From begin() until join() returns.
  bool runUnderWay = false;
  // Set on the pool's worker threads (of any pool).
  static thread_local bool onWorkerThread;
  std::vector<std::thread> workers;

  // The run handed out: written while the gate is closed and empty, read by
  // the participants after they entered through the gate.
  Task task = nullptr;
  void* context = nullptr;

  // The workers started, the caller included (set before they start).
  int startedThreads = 1;

  // Counts the runs; spinning workers watch it.
  alignas(64) std::atomic<uint32_t> generation{0};
  std::atomic<bool> stopping{false};
  // How long a worker spins after leaving a run, in nanoseconds.
  std::atomic<int64_t> spinNanoseconds{0};
  // The participants of the latest run, the caller included: workers from
  // this number on stay out of it (written before the run is counted up).
  std::atomic<int> runParticipants{kMaxThreads};
  // The gate of the current run: kOpen while participants may enter, the
  // low bits how many are inside.
  alignas(64) std::atomic<uint32_t> gate{0};

  // One per worker (index participant - 1), on a cache line of its own: the
  // latest run its parent in the wake tree passed on; a sleeping worker
  // waits on it.
  RunBell bells[kMaxThreads];

  // The caller's side: when the last frame's last run ended, and how long
  // the latest gaps between frames lasted (a ring of them, the next to
  // replace at gapIndex).
  static constexpr int kGapsKept = 4;
  alignas(64) int64_t frameEndNanoseconds = 0;
  int64_t gapNanoseconds[kGapsKept] = {};
  int gapIndex = 0;
  bool inFrame = false;
  bool joinPending = false;
};

template <class T>
class PerParticipant {
 public:
  explicit PerParticipant(const T& initial) {
    for (Slot& slot : slots) slot.value = initial;
  }
  T& operator[](int participant) { return slots[participant].value; }
  const T& operator[](int participant) const { return slots[participant].value; }

 private:
  struct alignas(64) Slot {
    T value;
  };
  Slot slots[FramePool::kMaxThreads];
};

template <class Body>
void FramePool::parallelFor(int items, int grain, const Body& body, bool moreFollows) {
  if (items <= 0) return;
  if (activeThreads() <= 1) {
    body(0, items, 0);
    return;
  }
  struct Job {
    const Body* body;
    HomeChunks chunks;
  } job{&body, {}};
  job.chunks.reset(items, chunkSize(items, grain), activeThreads());
  run(
      [](void* context, int participant) {
        Job& work = *static_cast<Job*>(context);
        int begin = 0, end = 0;
        for (int share = participant; work.chunks.take(share, begin, end);) (*work.body)(begin, end, participant);
      },
      &job, moreFollows);
}

template <class T, class Body, class Combine>
T FramePool::parallelReduce(int items, int grain, const T& identity, const Body& body, const Combine& combine,
                            bool moreFollows) {
  if (activeThreads() <= 1 || items <= 0) return items > 0 ? combine(identity, body(0, items)) : identity;
  PerParticipant<T> shares(identity);
  auto fold = [&](int begin, int end, int participant) {
    shares[participant] = combine(shares[participant], body(begin, end));
  };
  parallelFor(items, grain, fold, moreFollows);
  T all = identity;
  for (int participant = 0; participant < activeThreads(); ++participant) all = combine(all, shares[participant]);
  return all;
}

// The pool the renderer draws with: one for the process, with the default
// number of threads until it is set.
FramePool& framePool();

// The default number of drawing threads: the processors this process may run
// on (its affinity mask and its CPU quota), at most
// FramePool::kMostDefaultThreads.
int defaultDrawingThreads();

// The number of threads the renderer draws with (1 .. FramePool::kMaxThreads;
// 1 draws on the calling thread alone). False for a count out of range.
bool setDrawingThreads(int count);
int drawingThreads();

}  // namespace render
