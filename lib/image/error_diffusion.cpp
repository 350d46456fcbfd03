// Error diffusion: the difference between a pixel and what its packed value
// shows again is added to the next pixel of the row, so that the error builds
// up along the row and no band of one flat rounded colour forms.
#include "lib/image/error_diffusion.h"

#include <cstddef>

#include "lib/display/pixel_format.h"

namespace {

uint8_t clampToByte(int value) { return static_cast<uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value)); }

}  // namespace

void KRVSpreadRoundingError(uint8_t* colours, int32_t width, int32_t height, const KRVPixelFormat& format) {
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = colours + static_cast<size_t>(y) * static_cast<size_t>(width) * 3;
    for (int32_t x = 0; x + 1 < width; ++x) {
      uint8_t* p = row + 3 * x;
      uint8_t* q = p + 3;
      const uint32_t packed = ((uint32_t{p[2]} >> format.blueLoss << format.blueShift) |
                               (uint32_t{p[1]} >> format.greenLoss << format.greenShift) |
                               (uint32_t{p[0]} >> format.redLoss << format.redShift)) &
                              0xFFFF;
      q[0] = clampToByte(q[0] + p[0] - static_cast<int>(format.expandRed(packed)));
      q[1] = clampToByte(q[1] + p[1] - static_cast<int>(format.expandGreen(packed)));
      q[2] = clampToByte(q[2] + p[2] - static_cast<int>(format.expandBlue(packed)));
    }
  }
}
