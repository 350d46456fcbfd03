// The web gamepad back end: the browser's Gamepad API, read once per frame
// through the HTML5 API. Only pads in the standard mapping are seen (its
// button and axis order is fixed), in the browser's order.
#include <emscripten/html5.h>

#include <algorithm>
#include <cstring>

#include "lib/platform/gamepad_core.h"

namespace platform {
namespace {

bool started = false;

int16_t stickValue(double value) {
  const double clamped = std::clamp(value, -1.0, 1.0);
  return static_cast<int16_t>(clamped < 0 ? clamped * 32768.0 : clamped * 32767.0);
}

int16_t triggerValue(double value) { return static_cast<int16_t>(std::clamp(value, 0.0, 1.0) * 32767.0); }

// Standard-mapping button index of each of the seam's buttons.
constexpr int kStandardButton[kPadButtonCount] = {
    0,   // A
    1,   // B
    2,   // X
    3,   // Y
    8,   // Back
    16,  // Guide
    9,   // Start
    10,  // left stick
    11,  // right stick
    4,   // left shoulder
    5,   // right shoulder
    12,  // pad up
    13,  // pad down
    14,  // pad left
    15,  // pad right
};

// The index-th connected pad in the standard mapping; false when there is none.
bool standardPad(int index, EmscriptenGamepadEvent* pad) {
  const int slots = emscripten_get_num_gamepads();
  int seen = 0;
  for (int slot = 0; slot < slots; ++slot) {
    if (emscripten_get_gamepad_status(slot, pad) != EMSCRIPTEN_RESULT_SUCCESS) continue;
    if (!pad->connected || std::strcmp(pad->mapping, "standard") != 0) continue;
    if (seen++ == index) return true;
  }
  return false;
}

}  // namespace

namespace gamepad_backend {

bool start() {
  started = true;
  return true;
}

void stop() { started = false; }

int count() {
  if (!started || emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return 0;
  EmscriptenGamepadEvent pad;
  int found = 0;
  while (standardPad(found, &pad)) ++found;
  return found;
}

bool read(int index, GamepadState* state) {
  EmscriptenGamepadEvent pad;
  if (!started || !standardPad(index, &pad)) return false;
  GamepadState out;
  out.axes[kPadLeftX] = stickValue(pad.numAxes > 0 ? pad.axis[0] : 0);
  out.axes[kPadLeftY] = stickValue(pad.numAxes > 1 ? pad.axis[1] : 0);
  out.axes[kPadRightX] = stickValue(pad.numAxes > 2 ? pad.axis[2] : 0);
  out.axes[kPadRightY] = stickValue(pad.numAxes > 3 ? pad.axis[3] : 0);
  out.axes[kPadTriggerLeft] = triggerValue(pad.numButtons > 6 ? pad.analogButton[6] : 0);
  out.axes[kPadTriggerRight] = triggerValue(pad.numButtons > 7 ? pad.analogButton[7] : 0);
  for (int button = 0; button < kPadButtonCount; ++button) {
    const int at = kStandardButton[button];
    if (at < pad.numButtons && pad.digitalButton[at]) out.buttons |= static_cast<uint16_t>(1u << button);
  }
  *state = out;
  return true;
}

}  // namespace gamepad_backend
}  // namespace platform
