// Input device services shared by both back ends. A device reads only while
// acquired; at the foreground level it may be acquired only while its window
// is the foreground window and loses acquisition when the window leaves it.
// Motion is gathered per acquired mouse device and handed out by its next
// successful read.
#include "lib/platform/mouse_core.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "lib/platform/window_core.h"

namespace platform {
namespace {

// Keeps the lists of live input systems and devices and takes each device through its states:
// created, given a format and a cooperative level, acquired, read, released. Calls that take a
// device pointer look it up in the list first and refuse one that is not there. addMouseMotion
// adds to each device's pending motion, and readInputDeviceState hands it out and zeroes it. A
// failed read, a window event or a release ends acquisition through unacquire, which also tells
// the back end.
struct InputState {
  std::vector<InputSystem*> systems;
  std::vector<InputDevice*> devices;
  uint64_t readCalls = 0;
  uint64_t acquireCalls = 0;
};

// Never freed: the input object's destructor runs among the program's
// static destructors and must still find the services.
InputState& state() {
  static InputState* const instance = new InputState;
  return *instance;
}

template <typename T>
bool contains(const std::vector<T*>& list, const T* item) {
  // Compares addresses only, so an unlisted pointer is rejected without being dereferenced.
  return item != nullptr && std::find(list.begin(), list.end(), item) != list.end();
}

template <typename T>
void removeFrom(std::vector<T*>& list, T* item) {
  // The item must be in the list: erasing at end() is undefined.
  list.erase(std::find(list.begin(), list.end(), item));
}

bool liveDevice(const InputDevice* device) { return contains(state().devices, device); }

bool foregroundLevel(const InputDevice& device) { return (device.levelFlags & DISCL_FOREGROUND) != 0; }

// May the device read now, as far as its window is concerned?
bool windowAllows(const InputDevice& device) {
  if (!isWindow(device.window)) return false;
  return !foregroundLevel(device) || device.window->foreground;
}

void unacquire(InputDevice& device) {
  // Motion is cleared even when the device was not acquired, but the back end hears only of a real
  // change, and by then the flag is already false.
  device.motion[0] = device.motion[1] = device.motion[2] = 0;
  if (!device.acquired) return;
  device.acquired = false;
  input_backend::deviceUnacquired(device);
}

void dropSystemReference(InputSystem* system) {
  // A system with two devices holds 3 references. If its creator releases first, 2 remain, and
  // releasing the second device deletes it.
  if (--system->references > 0) return;
  removeFrom(state().systems, system);
  delete system;
}

int32_t clampToInt32(int64_t value) {
  // A sum of 3,000,000,000 comes out as 2,147,483,647 instead of wrapping to a negative number.
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

bool formatFits(InputDeviceKind kind, InputDataFormat format) {
  return (kind == InputDeviceKind::kSystemMouse && format == InputDataFormat::kMouse) ||
         (kind == InputDeviceKind::kSystemKeyboard && format == InputDataFormat::kKeyboard);
}

size_t stateBytes(InputDeviceKind kind) {
  return kind == InputDeviceKind::kSystemMouse ? kMouseStateBytes : kKeyboardStateBytes;
}

// Exactly one bit of the pair.
bool onePicked(uint32_t flags, uint32_t first, uint32_t second) {
  return ((flags & first) != 0) != ((flags & second) != 0);
}

}  // namespace

InputSystem* createInputSystem(InstanceHandle instance, uint32_t version) {
  if (instance == nullptr || version != kInputVersion) return nullptr;
  if (input_backend::failsNow(InputOperation::kCreateSystem)) return nullptr;
  auto* system = new InputSystem;
  system->instance = instance;
  state().systems.push_back(system);
  return system;
}

InputDevice* createInputDevice(InputSystem* system, InputDeviceKind kind) {
  // A system given up by its creator stays listed while devices hold it, but makes no new ones.
  if (!contains(state().systems, system) || system->ownerReleased) return nullptr;
  if (input_backend::failsNow(InputOperation::kCreateDevice)) return nullptr;
  auto* device = new InputDevice;
  device->system = system;
  device->kind = kind;
  ++system->references;
  state().devices.push_back(device);
  return device;
}

bool setInputDataFormat(InputDevice* device, InputDataFormat format) {
  if (!liveDevice(device) || device->acquired || !formatFits(device->kind, format)) return false;
  if (input_backend::failsNow(InputOperation::kSetDataFormat)) return false;
  device->hasFormat = true;
  return true;
}

bool setInputCooperativeLevel(InputDevice* device, WindowHandle window, uint32_t flags) {
  // The level cannot change while acquired, so the window checked at acquisition is the one later
  // reads check.
  if (!liveDevice(device) || device->acquired || !isWindow(window)) return false;
  if (!onePicked(flags, DISCL_EXCLUSIVE, DISCL_NONEXCLUSIVE)) return false;
  if (!onePicked(flags, DISCL_FOREGROUND, DISCL_BACKGROUND)) return false;
  if (input_backend::failsNow(InputOperation::kSetCooperativeLevel)) return false;
  device->window = window;
  device->levelFlags = flags;
  device->hasLevel = true;
  return true;
}

bool acquireInputDevice(InputDevice* device) {
  // Counted before any check, so refused attempts count too.
  ++state().acquireCalls;
  if (!liveDevice(device) || !device->hasFormat || !device->hasLevel) return false;
  if (input_backend::failsNow(InputOperation::kAcquire)) return false;
  if (!windowAllows(*device)) return false;
  // Acquiring again succeeds without clearing pending motion or notifying the back end twice.
  if (device->acquired) return true;
  device->acquired = true;
  device->motion[0] = device->motion[1] = device->motion[2] = 0;
  input_backend::deviceAcquired(*device);
  return true;
}

bool readInputDeviceState(InputDevice* device, void* data, size_t size) {
  ++state().readCalls;
  if (!liveDevice(device) || data == nullptr || size != stateBytes(device->kind)) return false;
  if (!device->acquired) return false;
  // The back end is asked about failure only if the window allows the read. Either refusal costs
  // the device its acquisition, so the caller must acquire again.
  if (!windowAllows(*device) || input_backend::failsNow(InputOperation::kRead)) {
    unacquire(*device);  // lost: the motion so far is gone with it
    return false;
  }
  auto* bytes = static_cast<uint8_t*>(data);
  if (device->kind == InputDeviceKind::kSystemKeyboard) {
    input_backend::readKeyboard(bytes);
    return true;
  }
  // The axes fill bytes 0 to 11, four each, and the buttons follow at 12. memcpy puts no alignment
  // demand on the caller's buffer. Whatever the clamp cut off is dropped, not carried to the next
  // read.
  for (int axis = 0; axis < 3; ++axis) {
    const int32_t value = clampToInt32(device->motion[axis]);
    std::memcpy(bytes + 4 * axis, &value, 4);
    device->motion[axis] = 0;
  }
  input_backend::readMouseButtons(bytes + 12);
  return true;
}

void releaseInputDevice(InputDevice* device) {
  if (!liveDevice(device)) return;
  unacquire(*device);
  input_backend::deviceReleased(*device);
  removeFrom(state().devices, device);
  // Saved before the device is deleted. The reference goes last because dropping it may delete the
  // system.
  InputSystem* system = device->system;
  delete device;
  dropSystemReference(system);
}

void releaseInputSystem(InputSystem* system) {
  // Without the ownerReleased test, a second release would take a reference that belongs to a
  // device.
  if (!contains(state().systems, system) || system->ownerReleased) return;
  system->ownerReleased = true;
  dropSystemReference(system);
}

void addMouseMotion(int32_t dx, int32_t dy, int32_t wheel) {
  for (InputDevice* device : state().devices) {
    if (device->kind != InputDeviceKind::kSystemMouse || !device->acquired) continue;
    // Motion arriving while the window disallows reading is dropped for this device, not kept for
    // later.
    if (!windowAllows(*device)) continue;
    device->motion[0] += dx;
    device->motion[1] += dy;
    device->motion[2] += wheel;
  }
}

void inputWindowLeftForeground(WindowHandle window) {
  for (InputDevice* device : state().devices) {
    if (device->window == window && foregroundLevel(*device)) unacquire(*device);
  }
}

void inputWindowDestroyed(WindowHandle window) {
  for (InputDevice* device : state().devices) {
    if (device->window != window) continue;
    // Runs before the binding is cleared, so the back end's hook still sees the window. The format
    // survives; only the level must be set again.
    unacquire(*device);
    device->window = nullptr;
    device->hasLevel = false;
  }
}

void resetInputCore() {
  InputState& s = state();
  for (InputDevice* device : s.devices) {
    input_backend::deviceReleased(*device);
    delete device;
  }
  // Reference counts are ignored here, since every device that held one has just been deleted.
  for (InputSystem* system : s.systems) delete system;
  s.devices.clear();
  s.systems.clear();
  s.readCalls = 0;
  s.acquireCalls = 0;
}

uint64_t inputReadCallCount() { return state().readCalls; }
uint64_t inputAcquireCallCount() { return state().acquireCalls; }
// Includes systems their creator has released but whose devices still live.
int liveInputSystems() { return static_cast<int>(state().systems.size()); }
int liveInputDevices() { return static_cast<int>(state().devices.size()); }

}  // namespace platform
