// The headless input back end: motion and key states come from the script
// (headless_events.h); faults for every creation step, for acquisition and
// for reads can be injected.
#include <array>
#include <cstring>

#include "lib/platform/headless/headless_events.h"
#include "lib/platform/headless/window_internal.h"
#include "lib/platform/mouse_core.h"

namespace platform {
namespace {

// Test calls write this one shared record and the input_backend functions read it back. A fault is
// armed by name through kFaultNames, counted per operation, and used up by failsNow; key states
// are stored by setDeviceKey and copied out whole by readKeyboard. Mouse motion is not kept here
// but handed to addMouseMotion.
struct HeadlessInputState {
  std::array<int, 6> pendingFaults{};  // per InputOperation
  std::array<uint8_t, kKeyboardStateBytes> keys{};
};

HeadlessInputState& state() {
  static HeadlessInputState* const instance = new HeadlessInputState;
  return *instance;
}

struct FaultName {
  const char* name;
  InputOperation operation;
};
constexpr FaultName kFaultNames[] = {
    {"createInputSystem", InputOperation::kCreateSystem},
    {"createInputDevice", InputOperation::kCreateDevice},
    {"setDataFormat", InputOperation::kSetDataFormat},
    {"setCooperativeLevel", InputOperation::kSetCooperativeLevel},
    {"acquire", InputOperation::kAcquire},
    {"read", InputOperation::kRead},
};

}  // namespace

namespace input_backend {

// Each true answer uses up one armed fault: after two failNextInputOperation("read") calls, the
// next two checks for kRead fail and the third passes.
bool failsNow(InputOperation operation) {
  int& pending = state().pendingFaults[static_cast<size_t>(operation)];
  if (pending == 0) return false;
  --pending;
  return true;
}

void deviceAcquired(InputDevice& /*device*/) {}
void deviceUnacquired(InputDevice& /*device*/) {}
void deviceReleased(InputDevice& /*device*/) {}

// Buttons read as up at all times; the script has no way to press one here.
void readMouseButtons(uint8_t buttons[4]) { std::memset(buttons, 0, 4); }

void readKeyboard(uint8_t keys[kKeyboardStateBytes]) {
  std::memcpy(keys, state().keys.data(), kKeyboardStateBytes);
}

}  // namespace input_backend

namespace headless {

void resetMouseBackend() {
  state().pendingFaults.fill(0);
  state().keys.fill(0);
}

// Unlike resetMouseBackend, this leaves held keys as they are.
void clearMouseBackendFaults() { state().pendingFaults.fill(0); }

bool failNextInputOperation(const char* operation) {
  if (operation == nullptr) return false;
  for (const FaultName& entry : kFaultNames) {
    if (std::strcmp(entry.name, operation) != 0) continue;
    ++state().pendingFaults[static_cast<size_t>(entry.operation)];
    return true;
  }
  // An unknown name arms nothing, so a misspelt operation shows up as false.
  return false;
}

void moveMouse(int32_t dx, int32_t dy, int32_t wheel) { addMouseMotion(dx, dy, wheel); }

void setDeviceKey(int code, bool down) {
  // A code outside the table is dropped silently, because it would index past keys.
  if (code < 0 || code >= static_cast<int>(kKeyboardStateBytes)) return;
  state().keys[static_cast<size_t>(code)] = down ? 0x80 : 0x00;
}

uint64_t inputReadCount() { return inputReadCallCount(); }
uint64_t inputAcquireCount() { return inputAcquireCallCount(); }
int liveInputSystemCount() { return liveInputSystems(); }
int liveInputDeviceCount() { return liveInputDevices(); }

}  // namespace headless
}  // namespace platform
