// The pinned yardstick: threads started for the measurement, pinned one to a
// processor (the first of the affinity mask's, in order), released together
// by a spin on one flag, each timing its own loop of a fixed number of
// rounds (about a millisecond on one thread). Each thread times itself, so
// starting and pinning the threads is not counted, and no hand-out of work
// or wake-up is either: what is left is what the processors give.
#include "tools/bench/machine_ceiling.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <system_error>
#include <thread>
#include <vector>

#include "lib/platform/i_processors.h"
#include "tools/bench/reference_loops.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRounds = 400000;

// Where the loop's results go, so that its work cannot be left out.
std::atomic<uint32_t> sink{0};

// One round: each of `threads` pinned threads times the loop once, all
// released together; their times in nanoseconds (infinity for a thread
// that could not be started or pinned).
std::vector<double> timeRound(const std::vector<int>& processors, int threads, bool avx2, uint32_t seed) {
  std::vector<double> times(static_cast<size_t>(threads), std::numeric_limits<double>::infinity());
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> started;
  started.reserve(static_cast<size_t>(threads));
  for (int t = 0; t < threads; ++t) {
    try {
      started.emplace_back([&, t] {
        const bool pinned = platform::pinCurrentThread(processors[static_cast<size_t>(t) % processors.size()]);
        ready.fetch_add(1, std::memory_order_acq_rel);
        while (!go.load(std::memory_order_acquire)) std::this_thread::yield();
        const Clock::time_point start = Clock::now();
        const uint32_t folded = vectorWork(kRounds, avx2, seed + static_cast<uint32_t>(t));
        const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        sink.fetch_add(folded, std::memory_order_relaxed);
        if (pinned) times[static_cast<size_t>(t)] = ns;
      });
    } catch (const std::system_error&) {
      break;
    }
  }
  while (ready.load(std::memory_order_acquire) < static_cast<int>(started.size())) std::this_thread::yield();
  go.store(true, std::memory_order_release);
  for (std::thread& thread : started) thread.join();
  return times;
}

}  // namespace

MachineCeiling::MachineCeiling(int threadCount, bool useAvx2)
    : threads(std::max(threadCount, 1)),
      avx2(useAvx2),
      processors(platform::usableProcessorIds()),
      alone(std::numeric_limits<double>::infinity()),
      together(static_cast<size_t>(threads), std::numeric_limits<double>::infinity()) {}

void MachineCeiling::time() {
  if (processors.empty()) return;
  alone = std::min(alone, timeRound(processors, 1, avx2, ++seed)[0]);
  const std::vector<double> times = timeRound(processors, threads, avx2, ++seed);
  for (size_t t = 0; t < times.size(); ++t) together[t] = std::min(together[t], times[t]);
}

double MachineCeiling::speedup() const {
  const double infinity = std::numeric_limits<double>::infinity();
  if (alone == infinity) return 0.0;
  double sum = 0.0;
  for (double time : together)
    if (time != infinity) sum += alone / time;
  return sum;
}

}  // namespace bench
