// The help panel copied into the view's rows by the threads that draw them:
// every frame shows what the view with the panel copied after it shows,
// also once the panel is hidden again and the frames the display turns
// through come round with its rows in them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "render/frame_pool.h"
#include "tests/app/app_fixture.h"

namespace {

class PanelInTheRows : public RunningProgram {
 protected:
  void SetUp() override {
    RunningProgram::SetUp();
    // Three frames the display shows in turn, presented by turning to the
    // next, as on X11: a frame comes back with what was drawn into it two
    // presents ago.
    platform::headless::setShownFrames(3);
    platform::headless::setPresentCopyBySwap(true);
    // The first frame builds the floor's row table, which the direct pass
    // marks with a "!" (under the panel: such a frame copies the panel after
    // the view). The frames compared come after it.
    game->helpVisible = 1;
    game->renderFrame();
    ASSERT_TRUE(screen.present(true));
  }
  void TearDown() override {
    render::setDrawingThreads(render::defaultDrawingThreads());
    RunningProgram::TearDown();
  }

  // The presented pixels of each frame of a walk that shows the panel for
  // four frames and then hides it, drawn in one way.
  std::vector<std::vector<uint32_t>> walk(bool banded, int threads, bool map, std::vector<bool>& copiedInRows) {
    render::setDrawingThreads(threads);
    game->extraBuffering = banded;
    game->mapVisible = map;
    std::vector<std::vector<uint32_t>> frames;
    for (int i = 0; i < 8; ++i) {
      game->helpVisible = i < 4 ? 1 : 0;
      game->heading = 0.3f + 0.01f * static_cast<float>(i);
      game->renderFrame();
      copiedInRows.push_back(game->rowsOverlayCopied);
      EXPECT_TRUE(screen.present(true));
      const auto shown = platform::headless::presentedFrame();
      std::vector<uint32_t> pixels(640 * 480);
      for (int y = 0; y < 480; ++y)
        std::memcpy(&pixels[static_cast<size_t>(y) * 640], shown.pixels + static_cast<size_t>(y) * shown.pitch,
                    640 * sizeof(uint32_t));
      frames.push_back(std::move(pixels));
    }
    return frames;
  }
};

TEST_F(PanelInTheRows, EveryWayShowsThePanelAsCopiedAfterTheView) {
  struct Way {
    const char* name;
    bool banded;
    int threads;
    bool map;
    bool inRows;  // the panel goes into the rows (else after the view)
  };
  const Way ways[] = {
      {"direct, one thread", false, 1, false, true},
      {"direct, four threads", false, 4, false, true},
      {"banded, four threads", true, 4, false, true},
      {"direct, four threads, the map shown", false, 4, true, false},
  };
  for (bool map : {false, true}) {
    // Band pair by band pair on one thread the panel is copied after the
    // view: that is the picture every other way must show.
    std::vector<bool> referenceCopied;
    const auto reference = walk(true, 1, map, referenceCopied);
    for (const Way& way : ways) {
      if (way.map != map) continue;
      SCOPED_TRACE(way.name);
      std::vector<bool> copied;
      const auto frames = walk(way.banded, way.threads, way.map, copied);
      for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        EXPECT_FALSE(referenceCopied[i]);
        EXPECT_EQ(copied[i], way.inRows && i < 4);
        EXPECT_TRUE(frames[i] == reference[i]);
      }
    }
  }
}

}  // namespace
