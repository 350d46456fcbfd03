// Which filter scales the picture into the window: the picture keeps its
// aspect ratio, so it is drawn at the smaller of the two side ratios. Where
// that shrinks it, nearest filtering would drop whole rows and columns (thin
// text strokes vanish), so linear filtering blends them; where the picture
// is shown 1:1 or enlarged, nearest keeps its pixels sharp.
#pragma once

namespace platform::sdl {

enum class ScaleFilter { kNearest, kLinear };

constexpr ScaleFilter scaleFilterFor(int outputWidth, int outputHeight, int pictureWidth, int pictureHeight) {
  // The drawn scale is min(outputWidth / pictureWidth, outputHeight /
  // pictureHeight); it is below 1 exactly when one side is smaller.
  const bool reduced = outputWidth < pictureWidth || outputHeight < pictureHeight;
  return reduced ? ScaleFilter::kLinear : ScaleFilter::kNearest;
}

}  // namespace platform::sdl
