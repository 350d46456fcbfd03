// The SDL presenter's ways and their fallback, against fake ways that can be
// missing, fail at the n-th frame or fail for good: every frame goes out
// through some way while one is left, a missing way is passed over without a
// word, and a failed one is reported once.
#include "lib/platform/sdl/present_ways.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using platform::sdl::FrameRef;
using platform::sdl::PresentTargets;
using platform::sdl::PresentWay;
using platform::sdl::PresentWayChain;

char nameOf(PresentWay way) {
  switch (way) {
    case PresentWay::kTexture: return 'T';
    case PresentWay::kSharedImages: return 'S';
    case PresentWay::kWindowSurface: return 'W';
    case PresentWay::kNone: break;
  }
  return '-';
}

// One fake way: whether it opens, and from which of its frames on it fails
// (0: never). A way that is opened again counts its frames afresh.
struct FakeWay {
  bool opens = true;
  int failsFromFrame = 0;
};

class FakeTargets final : public PresentTargets {
 public:
  std::map<PresentWay, FakeWay> ways;
  std::string shownBy;  // one letter per frame shown, '-' for none
  std::string openedWays;
  std::vector<std::string> notes;
  int openNow = 0;      // ways open at once: never more than one

  bool openWay(PresentWay way) override {
    if (!ways[way].opens) return false;
    openedWays += nameOf(way);
    framesOf[way] = 0;
    ++openNow;
    return true;
  }
  bool showThrough(PresentWay way, const FrameRef& /*frame*/) override {
    const int frame = ++framesOf[way];
    const int failsFrom = ways[way].failsFromFrame;
    if (failsFrom != 0 && frame >= failsFrom) return false;
    shownBy += nameOf(way);
    return true;
  }
  void closeWay(PresentWay /*way*/) override { --openNow; }
  void announceFallback(PresentWay failed, PresentWay next) override {
    notes.push_back(std::string(1, nameOf(failed)) + ">" + nameOf(next));
  }

 private:
  std::map<PresentWay, int> framesOf;
};

struct FallbackCase {
  const char* what;
  FakeWay shared;
  FakeWay surface;
  FakeWay texture;
  PresentWay started;
  const char* shownBy;  // five frames
  const char* notes;    // the one note, or ""
};

TEST(PresentWays, EveryFrameGoesOutThroughTheFirstWayThatWorks) {
  const FallbackCase cases[] = {
      {"shared images work", {}, {}, {}, PresentWay::kSharedImages, "SSSSS", ""},
      {"no shared memory on the server", {false, 0}, {}, {}, PresentWay::kWindowSurface, "WWWWW", ""},
      {"not on X11, no window surface", {false, 0}, {false, 0}, {}, PresentWay::kTexture, "TTTTT", ""},
      {"the server cannot attach the memory", {true, 1}, {}, {}, PresentWay::kSharedImages, "WWWWW", "S>W"},
      {"a put refused later", {true, 3}, {}, {}, PresentWay::kSharedImages, "SSWWW", "S>W"},
      {"the surface fails after the memory", {true, 2}, {true, 2}, {}, PresentWay::kSharedImages, "SWTTT", "S>W"},
      {"attach fails, no window surface", {true, 1}, {false, 0}, {}, PresentWay::kSharedImages, "TTTTT", "S>T"},
      {"everything fails", {true, 1}, {true, 1}, {true, 2}, PresentWay::kSharedImages, "T----", "S>W"},
      {"nothing opens", {false, 0}, {false, 0}, {false, 0}, PresentWay::kNone, "-----", ""},
  };
  for (const FallbackCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakeTargets targets;
    targets.ways[PresentWay::kSharedImages] = c.shared;
    targets.ways[PresentWay::kWindowSurface] = c.surface;
    targets.ways[PresentWay::kTexture] = c.texture;
    PresentWayChain chain;
    EXPECT_EQ(chain.start(targets, PresentWayChain::kSoftwareGl), c.started);
    const uint8_t pixel[4] = {};
    for (int frame = 0; frame < 5; ++frame) {
      const size_t before = targets.shownBy.size();
      const bool shown = chain.show(targets, FrameRef{pixel, 4, 1, 1});
      if (targets.shownBy.size() == before) targets.shownBy += '-';
      EXPECT_EQ(shown, targets.shownBy.back() != '-');
      EXPECT_LE(targets.openNow, 1);
    }
    EXPECT_EQ(targets.shownBy, c.shownBy);
    EXPECT_EQ(targets.notes.size(), std::string(c.notes).empty() ? 0u : 1u);
    if (!targets.notes.empty()) {
      EXPECT_EQ(targets.notes[0], c.notes);
    }
    // The way in use is the one that showed the last frame.
    EXPECT_EQ(nameOf(chain.way()), targets.shownBy.back());
  }
}

TEST(PresentWays, AnAcceleratedDisplayUsesTheTextureAndAStartAgainClosesTheWayInUse) {
  FakeTargets targets;
  PresentWayChain chain;
  EXPECT_EQ(chain.start(targets, PresentWayChain::kAccelerated), PresentWay::kTexture);
  EXPECT_EQ(chain.start(targets, PresentWayChain::kSoftwareGl), PresentWay::kSharedImages);
  EXPECT_EQ(targets.openedWays, "TS");
  EXPECT_EQ(targets.openNow, 1);

  // A way lost with its window is not closed again by the next start.
  chain.forget();
  EXPECT_EQ(chain.way(), PresentWay::kNone);
  EXPECT_FALSE(chain.show(targets, FrameRef{}));
  EXPECT_EQ(chain.start(targets, PresentWayChain::kAccelerated), PresentWay::kTexture);
  EXPECT_EQ(targets.openNow, 2);
  EXPECT_TRUE(targets.notes.empty());
}

}  // namespace
