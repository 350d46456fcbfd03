// The threads of paced frames: down one at a time while the drawing is
// light, all of them again after a heavy frame, all of them unpaced.
#include "app/drawing_pace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int64_t kPeriod = 16666667;  // 60 frames per second

struct Frame {
  int64_t drawing;
  bool paced;
  int threads;
};

// The counts the frames of a run end on.
std::vector<int> counts(const std::vector<Frame>& frames) {
  DrawingPace pace;
  std::vector<int> out;
  for (const Frame& f : frames) out.push_back(pace.frameDrawn(f.drawing, kPeriod, f.paced, f.threads));
  return out;
}

std::vector<Frame> repeat(int times, Frame frame) { return std::vector<Frame>(static_cast<size_t>(times), frame); }

std::vector<Frame> operator+(std::vector<Frame> a, const std::vector<Frame>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(DrawingPace, LightPacedFramesGiveUpAThreadEveryEighthFrameDownToOne) {
  const std::vector<int> got = counts(repeat(80, {kPeriod / 20, true, 8}));
  // Eight frames at 8, then one fewer each eighth frame, and 1 from then on.
  for (size_t i = 0; i < got.size(); ++i) {
    const int expected = std::max(1, 8 - static_cast<int>((i + 1) / 8));
    EXPECT_EQ(got[i], expected) << "frame " << i;
  }
}

TEST(DrawingPace, FramesAreTakenAsTheirPartOfThePeriodSays) {
  struct Case {
    const char* what;
    std::vector<Frame> frames;
    int last;
  };
  const Case cases[] = {
      {"unpaced frames take every thread however light", repeat(40, {kPeriod / 100, false, 8}), 8},
      {"a frame over a quarter of its period brings every thread back",
       repeat(40, {kPeriod / 20, true, 8}) + repeat(1, {kPeriod / 3, true, 8}), 8},
      {"between an eighth and a quarter the count stays",
       repeat(24, {kPeriod / 20, true, 8}) + repeat(40, {kPeriod / 6, true, 8}), 5},
      {"a frame in between starts the eight light frames over",
       repeat(15, {kPeriod / 20, true, 8}) + repeat(1, {kPeriod / 6, true, 8}) + repeat(7, {kPeriod / 20, true, 8}),
       7},
      {"pacing ended takes every thread at once", repeat(40, {kPeriod / 20, true, 8}) + repeat(1, {kPeriod / 20, false, 8}),
       8},
      {"fewer threads allowed than the count cuts it", repeat(8, {kPeriod / 20, true, 8}) + repeat(1, {kPeriod / 20, true, 3}),
       3},
      {"one thread stays one", repeat(20, {kPeriod / 20, true, 1}), 1},
  };
  for (const Case& c : cases) EXPECT_EQ(counts(c.frames).back(), c.last) << c.what;
}

TEST(DrawingPace, NoPeriodYetTakesEveryThread) {
  DrawingPace pace;
  for (int i = 0; i < 20; ++i) EXPECT_EQ(pace.frameDrawn(1000, 0, true, 8), 8);
}

}  // namespace
