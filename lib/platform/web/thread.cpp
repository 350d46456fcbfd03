// The calling thread and the processor count in the page: the browser
// tells the count (navigator.hardwareConcurrency) in the threaded build;
// the one-thread build has exactly one. A thread's priority is the
// browser's to choose, and a yield returns at once.
#include <emscripten.h>

#include <atomic>

#include "lib/platform/i_processors.h"
#include "lib/platform/i_thread.h"

namespace platform {
namespace {
std::atomic<uint64_t> yields{0};
}  // namespace

void yieldTimeSlice() { yields.fetch_add(1, std::memory_order_relaxed); }

uint64_t timeSlicesYielded() { return yields.load(std::memory_order_relaxed); }

bool setCurrentThreadPriority(int /*priority*/) { return true; }

int usableProcessorCount() {
#ifdef __EMSCRIPTEN_PTHREADS__
  const int count = EM_ASM_INT({ return (typeof navigator != 'undefined' && navigator.hardwareConcurrency) || 1; });
  return count > 0 ? count : 1;
#else
  return 1;
#endif
}

}  // namespace platform
