// Work on the rows of a picture shared out among threads the program owns.
// The display services scale and copy whole frames while presenting; the
// threads that draw the frames belong to the renderer, above this seam, so
// the program hands in a runner for them. Without one, or where a back end
// has no threads, the slices run one after another on the calling thread.
#pragma once

namespace platform {

// Rows [begin, end) of some work; `context` is the caller's.
using SliceWork = void (*)(void* context, int begin, int end);

class SliceRunner {
 public:
  // Calls work for slices that cover [0, items) exactly once, none smaller
  // than `grain` items (except the last), and returns when all are done.
  // The slices may run at once on several threads. Called from any thread
  // that uses the display services: a runner shares the slices out only
  // where it may, and otherwise runs them on the calling thread.
  virtual void run(int items, int grain, SliceWork work, void* context) = 0;

 protected:
  ~SliceRunner() = default;
};

// The runner the display services use from now on; none for the plain loop.
// Called from the thread that presents frames, outside any present.
void setSliceRunner(SliceRunner* runner);

// Runs work over [0, items) through the runner, never from inside a slice.
// A runner that cannot share the slices out from the calling thread at the
// moment (it is drawing a frame, or is one of the drawing threads) runs them
// there, one after another.
void runSlices(int items, int grain, SliceWork work, void* context);

// The same for a callable taking (begin, end).
template <class Work>
void runSlices(int items, int grain, const Work& work) {
  runSlices(
      items, grain, [](void* context, int begin, int end) { (*static_cast<const Work*>(context))(begin, end); },
      const_cast<Work*>(&work));
}

}  // namespace platform
