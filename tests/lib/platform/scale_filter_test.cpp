// The filter that scales the picture into the window: linear only where the
// picture is drawn smaller than it is.
#include "lib/platform/sdl/scale_filter.h"

#include <gtest/gtest.h>

namespace {

using platform::sdl::ScaleFilter;
using platform::sdl::scaleFilterFor;

struct ScaleCase {
  const char* what;
  int outputWidth;
  int outputHeight;
  int pictureWidth;
  int pictureHeight;
  ScaleFilter filter;
};

TEST(ScaleFilter, LinearWhereReducedNearestWhereEnlargedOrOneToOne) {
  const ScaleCase cases[] = {
      {"1024 x 768 on 800 x 600", 800, 600, 1024, 768, ScaleFilter::kLinear},
      {"1280 x 960 on 800 x 600", 800, 600, 1280, 960, ScaleFilter::kLinear},
      {"800 x 600 on 800 x 600", 800, 600, 800, 600, ScaleFilter::kNearest},
      {"640 x 480 on 800 x 600", 800, 600, 640, 480, ScaleFilter::kNearest},
      {"320 x 240 on 1280 x 1024", 1280, 1024, 320, 240, ScaleFilter::kNearest},
      {"1280 x 960 on 1280 x 1024", 1280, 1024, 1280, 960, ScaleFilter::kNearest},
      // Wide desktops: the height decides.
      {"1152 x 864 on 1920 x 800", 1920, 800, 1152, 864, ScaleFilter::kLinear},
      {"1024 x 768 on 1920 x 1080", 1920, 1080, 1024, 768, ScaleFilter::kNearest},
      // Tall desktops: the width decides.
      {"1280 x 960 on 1024 x 1280", 1024, 1280, 1280, 960, ScaleFilter::kLinear},
  };
  for (const ScaleCase& c : cases) {
    EXPECT_EQ(scaleFilterFor(c.outputWidth, c.outputHeight, c.pictureWidth, c.pictureHeight), c.filter) << c.what;
  }
}

}  // namespace
