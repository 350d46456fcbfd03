// The frame pool's workers, its gate and its waits.
//
// A run: the caller stores the task, opens the gate and counts the run up;
// workers enter through the gate (one compare-and-swap adding 1 to the
// inside count while the gate is open), run the task, and leave (subtracting
// 1). The caller runs the task itself, closes the gate and waits until no one
// is inside. A worker that comes late finds the gate closed and goes back to
// waiting, so the caller never waits for a thread the system has not woken
// yet, and nothing the task reads is touched once join() has returned.
#include "render/frame_pool.h"

#include <immintrin.h>

#include <chrono>
#include <iterator>
#include <system_error>

#include "lib/platform/i_processors.h"

namespace render {
namespace {

// Gate bits: open, and the number of participants inside below it.
constexpr uint32_t kOpen = 1u << 31;
constexpr uint32_t kInsideMask = kOpen - 1;

// Spinning between the runs of one frame: they follow within microseconds.
constexpr int64_t kWithinFrameSpin = 200000;
// After a frame the workers spin only when the next frame's first run is
// due within this long: when every gap of the last frames was at most this.
// A longer gap (a present, a copy, a flip at the display's pace) they sleep
// through, and the next run wakes them.
constexpr int64_t kDueWithin = 100000;
constexpr int64_t kShortestSpin = 5000;
// How long the caller spins for workers still inside before sleeping.
constexpr int64_t kJoinSpin = 50000;

int64_t nowNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Spins until done() or the budget is spent; true when done.
template <class Done>
bool spinFor(int64_t budget, const Done& done) {
  if (done()) return true;
  const int64_t until = nowNanoseconds() + budget;
  for (uint32_t i = 1;; ++i) {
    _mm_pause();
    if (done()) return true;
    // The clock is read every 64 pauses (a few microseconds).
    if ((i & 63) == 0 && nowNanoseconds() >= until) return false;
  }
}

}  // namespace

void WaitCounter::pause() { _mm_pause(); }

FramePool::FramePool(int threads, int processors)
    : threadCount(std::clamp(threads, 1, kMaxThreads)),
      processorLimit(std::clamp(processors > 0 ? processors : platform::usableProcessorCount(), 1, kMaxThreads)) {
  // No gap seen yet: the first frame's workers sleep after it.
  for (int64_t& gap : gapNanoseconds) gap = kDueWithin + 1;
}

FramePool::~FramePool() { stopWorkers(); }

bool FramePool::setThreads(int count) {
  if (count < 1 || count > kMaxThreads) return false;
  if (count == threadCount) return true;
  stopWorkers();
  threadCount = count;
  return true;
}

void FramePool::setProcessorLimit(int processors) {
  const int limit = std::clamp(processors, 1, kMaxThreads);
  if (limit == processorLimit) return;
  stopWorkers();
  processorLimit = limit;
}

int FramePool::chunkSize(int items, int smallest) const {
  const int active = activeThreads();
  if (active <= 1) return std::max(items, 1);
  // Sixteen per thread: the threads end a run within about a sixteenth of
  // a share of each other. More, smaller chunks bring the ends closer still
  // but cost as much again in taking them: at 64 a frame was no faster.
  const int chunks = active * 16;
  return std::max((items + chunks - 1) / chunks, std::max(smallest, 1));
}

void FramePool::startWorkers() {
  started = true;
  // The cap changes from frame to frame: workers are started for every
  // thread that may take part, and those left out of a run sleep.
  startedThreads = mostParticipants();
  workers.reserve(static_cast<size_t>(startedThreads - 1));
  for (int participant = 1; participant < startedThreads; ++participant) {
    try {
      workers.emplace_back(&FramePool::work, this, participant);
    } catch (const std::system_error&) {
      // The system gives no more threads: draw with those there are (the
      // caller finishes every run on its own if need be).
      break;
    }
  }
}

void FramePool::stopWorkers() {
  if (workers.empty()) {
    started = false;
    return;
  }
  stopping.store(true, std::memory_order_release);
  runParticipants.store(kMaxThreads, std::memory_order_relaxed);
  const uint32_t run = generation.fetch_add(1, std::memory_order_release) + 1;
  for (int participant = 1; participant <= static_cast<int>(workers.size()); ++participant) ring(participant, run);
  for (std::thread& worker : workers) worker.join();
  workers.clear();
  stopping.store(false, std::memory_order_relaxed);
  started = false;
}

void FramePool::begin(Task newTask, void* newContext, bool moreFollows, int workersWanted) {
  joinPending = true;
  runUnderWay = true;
  gateOpened = false;
  task = newTask;
  context = newContext;
  if (activeThreads() <= 1) return;
  if (!started) startWorkers();
  if (workers.empty()) return;

  if (!inFrame) {
    inFrame = true;
    gapNanoseconds[gapIndex] = frameEndNanoseconds != 0 ? nowNanoseconds() - frameEndNanoseconds : kDueWithin + 1;
    gapIndex = (gapIndex + 1) % kGapsKept;
  }
  int64_t spin = kWithinFrameSpin;
  if (!moreFollows) {
    // Spin through the next gap only if each of the last ones was short.
    const int64_t longest = *std::max_element(std::begin(gapNanoseconds), std::end(gapNanoseconds));
    spin = longest <= kDueWithin ? 2 * longest + kShortestSpin : 0;
  }
  spinNanoseconds.store(spin, std::memory_order_relaxed);
  runParticipants.store(std::min(std::clamp(workersWanted, 0, kMaxThreads - 1) + 1, activeThreads()),
                        std::memory_order_relaxed);

  gateOpened = true;
  gate.store(kOpen, std::memory_order_release);
  const uint32_t run = generation.fetch_add(1, std::memory_order_release) + 1;
  ring(1, run);
  if (!moreFollows) inFrame = false;
}

void FramePool::join() {
  if (!joinPending) return;
  joinPending = false;
  task(context, 0);
  if (gateOpened) {
    gateOpened = false;
    const uint32_t closed = gate.fetch_and(~kOpen, std::memory_order_acq_rel) & ~kOpen;
    if (closed != 0) awaitLeft();
    if (!inFrame) frameEndNanoseconds = nowNanoseconds();
  }
  runUnderWay = false;
}

void FramePool::awaitLeft() {
  auto empty = [&] { return (gate.load(std::memory_order_acquire) & kInsideMask) == 0; };
  if (spinFor(kJoinSpin, empty)) return;
  for (;;) {
    const uint32_t now = gate.load(std::memory_order_acquire);
    if ((now & kInsideMask) == 0) return;
    gate.wait(now, std::memory_order_acquire);
  }
}

void FramePool::ring(int participant, uint32_t run) {
  // startedThreads changes only while no worker runs. A worker left out of
  // the run is not woken: its children in the tree are left out as well.
  if (participant >= startedThreads || participant >= runParticipants.load(std::memory_order_relaxed)) return;
  // A futex wake only when the worker sleeps on it.
  bells[participant - 1].ring(run);
}

void FramePool::awaitRun(int participant, uint32_t seen, bool spin) {
  auto changed = [&] { return generation.load(std::memory_order_acquire) != seen; };
  const int64_t budget = spin ? spinNanoseconds.load(std::memory_order_relaxed) : 0;
  if (budget > 0 && spinFor(budget, changed)) return;
  // The bell changes after the run count does (it is rung by whoever saw
  // the new count), so a bell read before the count was seen unchanged will
  // still change and wake this worker.
  std::atomic<uint32_t>& bell = bells[participant - 1].run;
  for (;;) {
    const uint32_t rung = bell.load(std::memory_order_acquire);
    if (changed()) return;
    bell.wait(rung, std::memory_order_acquire);
  }
}

thread_local bool FramePool::onWorkerThread = false;

void FramePool::work(int participant) {
  onWorkerThread = true;
  uint32_t seen = generation.load(std::memory_order_acquire);
  // A worker started while a run is open may take part in it at once.
  bool first = true;
  bool spin = true;
  for (;;) {
    if (!first) awaitRun(participant, seen, spin);
    first = false;
    seen = generation.load(std::memory_order_acquire);
    // Pass the run on down the wake tree first, so that the others wake
    // while this one works.
    ring(2 * participant, seen);
    ring(2 * participant + 1, seen);
    if (stopping.load(std::memory_order_acquire)) return;
    // Left out of this run: sleep until a run that wants this worker rings
    // its bell, without spinning through the runs in between. (The count
    // read is that of this run or a later one; a worker that sleeps by
    // mistake only costs time.)
    spin = participant < runParticipants.load(std::memory_order_relaxed);
    if (!spin) continue;
    uint32_t state = gate.load(std::memory_order_relaxed);
    bool entered = false;
    while ((state & kOpen) != 0) {
      if (gate.compare_exchange_weak(state, state + 1, std::memory_order_acquire, std::memory_order_relaxed)) {
        entered = true;
        break;
      }
    }
    if (!entered) continue;
    // Inside, the run cannot end and no other can begin, so the count read
    // now is this run's own: a worker that read a later count above stays
    // out here after all.
    if (participant < runParticipants.load(std::memory_order_relaxed)) task(context, participant);
    const uint32_t left = gate.fetch_sub(1, std::memory_order_release) - 1;
    // The caller waits only once it has closed the gate.
    if (left == 0) gate.notify_one();
  }
}

int defaultDrawingThreads() { return std::clamp(platform::usableProcessorCount(), 1, FramePool::kMostDefaultThreads); }

FramePool& framePool() {
  static FramePool pool(defaultDrawingThreads());
  return pool;
}

bool setDrawingThreads(int count) { return framePool().setThreads(count); }

int drawingThreads() { return framePool().threads(); }

}  // namespace render
