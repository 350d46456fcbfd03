// The frame pool: worker threads, started once, that draw parts of a frame
// beside the thread that asks for it. A run hands one task to every thread
// that takes part (the caller always does, as participant 0); the task splits
// its work into chunks that the participants claim one after another
// (WorkChunks), so the caller alone can finish any run and a worker that is
// slow to wake simply claims less. Between runs the workers spin for a short,
// bounded time, then sleep in a futex wait: between frames shown at a display's
// pace, and while nothing is drawn at all, they use no processor time. Sleeping
// workers are woken along a tree (the caller wakes one, each worker two more),
// so the caller pays for one wake-up, not one per thread.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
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

class FramePool {
 public:
  // The most threads a pool draws with, the caller included.
  static constexpr int kMaxThreads = 64;
  // The most the default takes, however many processors there are.
  static constexpr int kMostDefaultThreads = 8;

  using Task = void (*)(void* context, int participant);

  explicit FramePool(int threads);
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
  // last run of a frame they spin only as long as the gaps between frames
  // have recently been short. At most `workers` workers take part besides
  // the caller; the others are not woken and sleep through the run, so a
  // run that is short of work (beside a copy the caller makes, say) does
  // not keep idle threads spinning.
  void begin(Task task, void* context, bool moreFollows, int workers = kMaxThreads);
  void join();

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

  // Chunks for `items` items among the pool's threads: several chunks per
  // thread so that uneven chunks even out, none smaller than `smallest`,
  // and one chunk holding everything when the caller draws alone.
  int chunkSize(int items, int smallest) const;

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
  bool started = false;
  std::vector<std::thread> workers;

  // The run handed out: written while the gate is closed and empty, read by
  // the participants after they entered through the gate.
  Task task = nullptr;
  void* context = nullptr;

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
  // the latest gap between frames lasted.
  alignas(64) int64_t frameEndNanoseconds = 0;
  int64_t lastGapNanoseconds = 0;
  bool inFrame = false;
  bool joinPending = false;
};

// The pool the renderer draws with: one for the process, with the default
// number of threads until it is set.
FramePool& framePool();

// The default number of drawing threads: the processors this process may run
// on, at most FramePool::kMostDefaultThreads.
int defaultDrawingThreads();

// The number of threads the renderer draws with (1 .. FramePool::kMaxThreads;
// 1 draws on the calling thread alone). False for a count out of range.
bool setDrawingThreads(int count);
int drawingThreads();

}  // namespace render
