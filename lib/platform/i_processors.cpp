// The processor count on Linux: sched_getaffinity of the calling thread, a
// mask large enough for any machine the kernel supports.
#include "lib/platform/i_processors.h"

#include <sched.h>

#include <cstdlib>

namespace platform {

int usableProcessorCount() {
  // 8192 processors, the kernel's largest configuration.
  constexpr int kMaxProcessors = 8192;
  cpu_set_t* set = CPU_ALLOC(kMaxProcessors);
  if (set == nullptr) return 1;
  const size_t bytes = CPU_ALLOC_SIZE(kMaxProcessors);
  CPU_ZERO_S(bytes, set);
  int count = 1;
  if (sched_getaffinity(0, bytes, set) == 0) count = CPU_COUNT_S(bytes, set);
  CPU_FREE(set);
  return count > 0 ? count : 1;
}

}  // namespace platform
