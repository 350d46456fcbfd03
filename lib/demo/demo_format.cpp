// The checks of the demo layout shared by the reader and the writer.
#include "lib/demo/demo_format.h"

#include "lib/platform/i_window.h"

namespace demo {
namespace {

struct Mode {
  int width;
  int height;
};
constexpr Mode kModes[] = {{320, 240}, {640, 480}, {800, 600}, {1024, 768}, {1152, 864}, {1280, 960}};

}  // namespace

bool isDemoDisplayMode(int width, int height) {
  for (const Mode& mode : kModes) {
    if (mode.width == width && mode.height == height) return true;
  }
  return false;
}

bool isDemoMessage(uint32_t message) {
  return message == platform::WM_KEYDOWN || message == platform::WM_KEYUP || message == platform::WM_SYSKEYDOWN ||
         message == platform::WM_SYSKEYUP || message == platform::WM_ACTIVATE;
}

}  // namespace demo
