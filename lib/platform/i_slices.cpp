// The runner of row slices, and the plain loop without one.
#include "lib/platform/i_slices.h"

namespace platform {
namespace {
SliceRunner* installed = nullptr;
}  // namespace

void setSliceRunner(SliceRunner* runner) { installed = runner; }

void runSlices(int items, int grain, SliceWork work, void* context) {
  if (items <= 0) return;
  if (installed == nullptr) {
    work(context, 0, items);
    return;
  }
  installed->run(items, grain, work, context);
}

}  // namespace platform
