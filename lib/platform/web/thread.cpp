// The calling thread and the processor count in the page: the browser
// tells the count (navigator.hardwareConcurrency) in the threaded build;
// the one-thread build has exactly one. A thread's priority is the
// browser's to choose, and a yield returns at once.
#include <emscripten.h>

#include "lib/platform/i_processors.h"
#include "lib/platform/i_thread.h"

namespace platform {

void yieldTimeSlice() {}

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
