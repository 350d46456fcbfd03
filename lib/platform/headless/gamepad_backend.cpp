// The headless gamepad back end: pads plugged in, set and pulled out by the
// script (headless_events.h). While the services are open, the pads plugged
// in are seen in the order they were plugged in. A button the script puts
// down counts as pressed until the pad's next read.
#include <vector>

#include "lib/platform/gamepad_core.h"
#include "lib/platform/headless/headless_events.h"
#include "lib/platform/headless/window_internal.h"

namespace platform {
namespace {

// Keeps a list of scripted pads that the headless controls edit by id and the back end's hooks
// read by position. An id stays with its pad, while an index shifts when an earlier pad is pulled
// out. Opening and closing only switch a flag, so pads can be plugged in and set while the
// services are closed.
struct ScriptedPad {
  int id = 0;
  GamepadState state;
};

struct HeadlessPads {
  bool started = false;
  bool startFails = false;
  // Unplugging does not free an id for reuse; only a reset starts again at 1.
  int nextId = 1;
  std::vector<ScriptedPad> pads;
};

HeadlessPads& pads() {
  // Never deleted, so it stays usable while other statics are destroyed at exit.
  static HeadlessPads* const instance = new HeadlessPads;
  return *instance;
}

// The pointer goes into the vector: plugging or unplugging a pad can invalidate it.
ScriptedPad* padOf(int id) {
  for (ScriptedPad& pad : pads().pads) {
    if (pad.id == id) return &pad;
  }
  return nullptr;
}

}  // namespace

namespace gamepad_backend {

bool start() {
  if (pads().started) return true;
  // Checked after the open case, so setting the failure does not affect services already open.
  if (pads().startFails) return false;
  pads().started = true;
  return true;
}

void stop() { pads().started = false; }

int count() { return pads().started ? static_cast<int>(pads().pads.size()) : 0; }

bool read(int index, GamepadState* state) {
  if (index < 0 || index >= count()) return false;
  GamepadState& pad = pads().pads[static_cast<size_t>(index)].state;
  *state = pad;
  pad.pressed = 0;
  return true;
}

}  // namespace gamepad_backend

namespace headless {

void resetGamepadBackend() {
  pads() = HeadlessPads{};
  resetGamepadCore();
}

void failGamepadStart(bool fails) { pads().startFails = fails; }

int plugPad() {
  const int id = pads().nextId++;
  pads().pads.push_back(ScriptedPad{id, GamepadState{}});
  return id;
}

bool unplugPad(int id) {
  auto& list = pads().pads;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->id != id) continue;
    // With ids 1, 2, 3, removing 2 moves pad 3 from index 2 to 1.
    list.erase(it);
    return true;
  }
  return false;
}

bool setPadAxis(int id, GamepadAxis axis, int16_t value) {
  ScriptedPad* pad = padOf(id);
  if (pad == nullptr || axis >= kPadAxisCount) return false;
  pad->state.axes[axis] = value;
  return true;
}

bool setPadButton(int id, GamepadButton button, bool down) {
  ScriptedPad* pad = padOf(id);
  if (pad == nullptr || button >= kPadButtonCount) return false;
  const uint16_t bit = uint16_t(1u << button);
  // Going down is a press, seen by the next read even when the button is
  // up again by then.
  if (down && (pad->state.buttons & bit) == 0) pad->state.pressed |= bit;
  pad->state.buttons = down ? uint16_t(pad->state.buttons | bit) : uint16_t(pad->state.buttons & ~bit);
  return true;
}

bool gamepadsOpen() { return pads().started; }

}  // namespace headless
}  // namespace platform
