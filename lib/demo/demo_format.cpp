// The checks of the demo layout shared by the reader and the writer.
#include "lib/demo/demo_format.h"

#include <string>

#include "lib/platform/i_window.h"
#include "lib/walk/display_modes.h"
#include "lib/walk/key_rules.h"

namespace demo {

bool isDemoDisplayMode(int width, int height) { return walk::displayModeOfSize(width, height) >= 0; }

bool checkDesktopSize(const DesktopSize& size, std::string& problem) {
  const auto inRange = [](int side) { return side >= kMinDesktopSide && side <= kMaxDesktopSide; };
  const std::string name = "desktop size " + std::to_string(size.width) + "x" + std::to_string(size.height);
  if (!inRange(size.width) || !inRange(size.height)) {
    problem = name + " out of range (" + std::to_string(kMinDesktopSide) + " to " + std::to_string(kMaxDesktopSide) +
              " each)";
    return false;
  }
  const int64_t bytes = int64_t{kFramesPerDesktopSize} * size.width * size.height * 4;
  if (bytes <= kMaxDesktopFrameBytes) return true;
  const auto mebibytes = [](int64_t count) { return std::to_string((count + (int64_t{1} << 20) - 1) >> 20); };
  problem = name + " takes " + mebibytes(bytes) + " MiB of frames, more than " + mebibytes(kMaxDesktopFrameBytes) +
            " MiB";
  return false;
}

bool checkStartMode(const DemoStart& start, std::string& problem) {
  if (start.desktopMode) {
    if (start.version < 2) {
      problem = "format version 1 starts in one of the six display modes only";
      return false;
    }
    return checkDesktopSize(DesktopSize{start.width, start.height}, problem);
  }
  if (isDemoDisplayMode(start.width, start.height)) return true;
  problem = "display mode " + std::to_string(start.width) + "x" + std::to_string(start.height) +
            " is not one of the six";
  return false;
}

bool isDemoMessage(uint32_t message) {
  return message == platform::WM_KEYDOWN || message == platform::WM_KEYUP || message == platform::WM_SYSKEYDOWN ||
         message == platform::WM_SYSKEYUP || message == platform::WM_ACTIVATE;
}

bool checkControls(const DemoStart& start, std::string& problem) {
  if (start.mouseSensitivity < kMinMouseSensitivity || start.mouseSensitivity > kMaxMouseSensitivity) {
    problem = "bad mouse sensitivity " + std::to_string(start.mouseSensitivity) + " (thousandths, " +
              std::to_string(kMinMouseSensitivity) + " to " + std::to_string(kMaxMouseSensitivity) + ")";
    return false;
  }
  if (start.padDeadZone < 0 || start.padDeadZone > kMaxPadDeadZone) {
    problem = "bad pad dead zone " + std::to_string(start.padDeadZone) + " (thousandths, 0 to " +
              std::to_string(kMaxPadDeadZone) + ")";
    return false;
  }
  return walk::checkKeys(start.keys.data(), static_cast<int>(start.keys.size()), problem);
}

bool checkPadState(const platform::GamepadState& state, std::string& problem) {
  if (state.buttons >> platform::kPadButtonCount != 0) {
    problem = "pad buttons " + std::to_string(state.buttons) + " beyond the last button";
    return false;
  }
  for (int axis = platform::kPadTriggerLeft; axis < platform::kPadAxisCount; ++axis) {
    if (state.axes[axis] < 0) {
      problem = "pad trigger at " + std::to_string(state.axes[axis]) + ", below its rest";
      return false;
    }
  }
  return true;
}

bool checkPadPresses(uint16_t pressed, std::string& problem) {
  if (pressed == 0) {
    problem = "a press record without a press";
    return false;
  }
  if (pressed >> platform::kPadButtonCount != 0) {
    problem = "pad presses " + std::to_string(pressed) + " beyond the last button";
    return false;
  }
  return true;
}

}  // namespace demo
