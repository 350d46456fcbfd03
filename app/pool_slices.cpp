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
    if (pool.threads() <= 1 || items <= grain) {
      work(context, 0, items);
      return;
    }
    struct Job {
      platform::SliceWork work;
      void* context;
      render::WorkChunks chunks;
    } job{work, context, {}};
    job.chunks.reset(items, pool.chunkSize(items, grain));
    // The last run of a frame: the workers need not wait for another.
    pool.run(
        [](void* shared, int) {
          auto* slices = static_cast<Job*>(shared);
          int begin = 0;
          int end = 0;
          while (slices->chunks.take(begin, end)) slices->work(slices->context, begin, end);
        },
        &job, false);
  }
};

PoolSlices poolSlices;

}  // namespace

void shareSlicesWithThePool(bool on) { platform::setSliceRunner(on ? &poolSlices : nullptr); }
