// KRVInput: the input system with the mouse device (and, on request, the
// keyboard device) bound to the window, read once per frame. A failed read
// acquires the device again and reads once more; when that fails too the
// last state stays.
#include "lib/input/input.h"

#include <algorithm>
#include <cstdlib>

#include "lib/diag/error_sink.h"
#include "lib/input/pad_dead_zone.h"
#include "lib/input/window.h"
#include "lib/platform/i_mouse.h"
#include "lib/platform/i_replay.h"

namespace {

// Foreground, non-exclusive: the devices read only while the window is in
// front, and other programs keep the mouse and keyboard too.
constexpr uint32_t kCooperativeFlags = platform::DISCL_NONEXCLUSIVE | platform::DISCL_FOREGROUND;

static_assert(sizeof(KRVMouseState) == platform::kMouseStateBytes);

// What tells the mouse and the keyboard apart when their device is made.
struct DeviceSetup {
  platform::InputDeviceKind kind;
  platform::InputDataFormat format;
  const char* createFailed;
  const char* dataFormatFailed;
  const char* cooperativeLevelFailed;
};

constexpr DeviceSetup kMouseSetup{
    platform::InputDeviceKind::kSystemMouse, platform::InputDataFormat::kMouse,
    "Could not create DirectInputDevice for the mouse", "Could not SetDataFormat for the mouse inputdevice",
    "Could not SetCooperativeLevel for the mouse inputdevice"};

constexpr DeviceSetup kKeyboardSetup{
    platform::InputDeviceKind::kSystemKeyboard, platform::InputDataFormat::kKeyboard,
    "Could not create DirectInputDevice for the keyboard", "Could not SetDataFormat for the keyboard inputdevice",
    "Could not SetCooperativeLevel for the keyboard inputdevice"};

// Makes the device, sets its data format and binds it to the window; the
// device is not acquired here (the first read does that). On failure the
// device made so far stays in *device for releaseAll.
bool createDevice(platform::InputSystem* system, const KRVWindow* window, const DeviceSetup& setup,
                  platform::InputDevice** device) {
  *device = platform::createInputDevice(system, setup.kind);
  if (*device == nullptr) {
    errorSink.report("%s", setup.createFailed);
    return false;
  }
  if (!platform::setInputDataFormat(*device, setup.format)) {
    errorSink.report("%s", setup.dataFormatFailed);
    return false;
  }
  platform::WindowHandle handle = window != nullptr ? window->handle : nullptr;
  if (!platform::setInputCooperativeLevel(*device, handle, kCooperativeFlags)) {
    errorSink.report("%s", setup.cooperativeLevelFailed);
    return false;
  }
  return true;
}

}  // namespace

KRVInput::~KRVInput() { releaseAll(); }

bool KRVInput::create(KRVWindow* window, bool keyboard, bool mouse) {
  releaseAll();
  this->window = window;
  // The state of the last read belongs to the devices just released.
  mouseState = KRVMouseState{};

  platform::InstanceHandle instance = window != nullptr ? window->instance : nullptr;
  directInput = platform::createInputSystem(instance, platform::kInputVersion);
  if (directInput == nullptr) {
    errorSink.report("Could not create DirectInput interface");
    return false;
  }
  if (mouse && !createMouse()) return false;
  if (keyboard && !createKeyboard()) return false;
  poll();  // consumes the motion so far
  return true;
}

bool KRVInput::createMouse() { return createDevice(directInput, window, kMouseSetup, &mouseDevice); }

bool KRVInput::createKeyboard() {
  if (!createDevice(directInput, window, kKeyboardSetup, &keyboardDevice)) return false;
  keyState = static_cast<uint8_t*>(std::malloc(platform::kKeyboardStateBytes));
  return true;
}

void KRVInput::poll() {
  if (mouseDevice != nullptr) pollMouse();
  if (keyboardDevice != nullptr) pollKeyboard();
  // While the input is replaced (a demo played back) the one injected pad
  // is read, whether or not the system's pads could be opened.
  if (padsOpen || platform::userInputReplaced()) pollPads();
}

bool KRVInput::openPads() {
  padsOpen = platform::openGamepads();
  pads = platform::GamepadState{};
  return padsOpen;
}

void KRVInput::closePads() {
  if (padsOpen) platform::closeGamepads();
  padsOpen = false;
  pads = platform::GamepadState{};
}

void KRVInput::pollPads() {
  using namespace platform;
  const double deadZone = std::clamp(padDeadZone, 0.0, pad::kMaxDeadZone);
  GamepadState all;
  GamepadState first;
  // The sticks after the dead zone, added over the pads: left and right, x and y.
  double sticks[2][2] = {};
  int seen = 0;
  const int count = gamepadCount();
  for (int index = 0; index < count; ++index) {
    GamepadState one;
    if (!readGamepad(index, &one)) continue;
    if (seen++ == 0) first = one;
    for (int stick = 0; stick < 2; ++stick) {
      double x = pad::reach(one.axes[kPadLeftX + 2 * stick]);
      double y = pad::reach(one.axes[kPadLeftY + 2 * stick]);
      pad::throughDeadZone(x, y, deadZone);
      sticks[stick][0] += x;
      sticks[stick][1] += y;
    }
    // The zone keeps the order of a trigger's pulls: the furthest before it
    // is the furthest after it.
    for (int axis = kPadTriggerLeft; axis < kPadAxisCount; ++axis) {
      if (one.axes[axis] > all.axes[axis]) all.axes[axis] = one.axes[axis];
    }
    all.buttons |= one.buttons;
    all.pressed |= one.pressed;
  }
  if (seen == 1) {
    // The dead zone's round trip would change a lone pad by the axes' steps.
    pads = first;
    return;
  }
  for (int stick = 0; stick < 2; ++stick) {
    const double x = std::clamp(sticks[stick][0], -1.0, 1.0);
    const double y = std::clamp(sticks[stick][1], -1.0, 1.0);
    pad::stickBeforeDeadZone(x, y, deadZone, all.axes[kPadLeftX + 2 * stick], all.axes[kPadLeftY + 2 * stick]);
  }
  pads = all;
}

void KRVInput::pollMouse() {
  // Read into a copy, so that a failed read can never leave half a state.
  KRVMouseState state;
  if (platform::readInputDeviceState(mouseDevice, &state, sizeof state)) {
    mouseState = state;
    return;
  }
  platform::acquireInputDevice(mouseDevice);
  if (platform::readInputDeviceState(mouseDevice, &state, sizeof state)) mouseState = state;
}

void KRVInput::pollKeyboard() {
  if (keyState == nullptr) return;
  if (platform::readInputDeviceState(keyboardDevice, keyState, platform::kKeyboardStateBytes)) return;
  platform::acquireInputDevice(keyboardDevice);
  platform::readInputDeviceState(keyboardDevice, keyState, platform::kKeyboardStateBytes);
}

int32_t KRVInput::mouseDeltaX() { return mouseDevice != nullptr ? mouseState.lX : 0; }

void KRVInput::releaseAll() {
  closePads();
  std::free(keyState);
  keyState = nullptr;
  if (directInput != nullptr) platform::releaseInputSystem(directInput);
  if (mouseDevice != nullptr) platform::releaseInputDevice(mouseDevice);
  if (keyboardDevice != nullptr) platform::releaseInputDevice(keyboardDevice);
  directInput = nullptr;
  mouseDevice = nullptr;
  keyboardDevice = nullptr;
}
