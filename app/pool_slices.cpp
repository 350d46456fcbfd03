// The slice runner of the display services on the frame pool: the rows are
// handed out in chunks to the pool's threads, the presenting thread among
// them.
#include "app/pool_slices.h"

#include "lib/platform/i_slices.h"
#include "render/frame_pool.h"

namespace {

class PoolSlices final : public platform::SliceRunner {
 public:
  void run(int items, int grain, platform::SliceWork work, void* context) override {
    render::FramePool& pool = render::framePool();
    // One slice's worth is not worth waking anyone for; and a copy made
    // while the pool draws (beside a run, or inside one) stays on its thread.
    if (items <= grain || !pool.mayBeginHere()) {
      work(context, 0, items);
      return;
    }
    // The last run of a frame: the workers need not wait for another.
    pool.parallelFor(items, grain, [&](int begin, int end, int) { work(context, begin, end); });
  }
};

PoolSlices poolSlices;

}  // namespace

void shareSlicesWithThePool(bool on) { platform::setSliceRunner(on ? &poolSlices : nullptr); }
