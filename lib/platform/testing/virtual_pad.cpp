// SDL's virtual joysticks for the tests of the SDL back end. Each handle is
// an open SDL_Joystick of the virtual device, through which its axes and
// buttons are set; pulling it out detaches the device.
#include "lib/platform/testing/virtual_pad.h"

#include <SDL.h>

#include <vector>

namespace platform::sdl_test {
namespace {

// Keeps a list of open virtual joysticks whose positions are the handles given to tests. Plugging
// in appends to the list, and unplugging empties the slot without shifting the others, so a handle
// is never reused. The setters look their device up through deviceOf, which turns an unknown or
// unplugged handle into null. Each successful attach holds one reference on SDL's joystick
// subsystem until unplugVirtual releases it.
constexpr char kPlainStickName[] = "Vantorel Plain Test Stick";

std::vector<SDL_Joystick*>& devices() {
  static std::vector<SDL_Joystick*> list;
  return list;
}

SDL_Joystick* deviceOf(int handle) {
  if (handle < 0 || handle >= static_cast<int>(devices().size())) return nullptr;
  return devices()[static_cast<size_t>(handle)];
}

SDL_VirtualJoystickDesc plainStick() {
  SDL_VirtualJoystickDesc desc;
  SDL_zero(desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
  desc.naxes = 4;
  desc.nbuttons = 4;
  desc.vendor_id = 0x1234;
  desc.product_id = 0x5678;
  desc.name = kPlainStickName;
  return desc;
}

int attach(const SDL_VirtualJoystickDesc& desc) {
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return -1;
  const int deviceIndex = SDL_JoystickAttachVirtualEx(&desc);
  SDL_Joystick* joystick = deviceIndex >= 0 ? SDL_JoystickOpen(deviceIndex) : nullptr;
  // A failure undoes what was done so far, so neither a device nor a subsystem reference is left
  // behind.
  if (joystick == nullptr) {
    if (deviceIndex >= 0) SDL_JoystickDetachVirtual(deviceIndex);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    return -1;
  }
  devices().push_back(joystick);
  return static_cast<int>(devices().size()) - 1;
}

}  // namespace

int plugVirtualPad() {
  SDL_VirtualJoystickDesc desc;
  SDL_zero(desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = kPadAxisCount;
  desc.nbuttons = kPadButtonCount;
  desc.name = "Vantorel Virtual Test Pad";
  return attach(desc);
}

int plugPlainStick() { return attach(plainStick()); }

// Plugs a stick in just long enough to ask SDL for its GUID, which uses up one handle; the result
// is empty when plugging in fails.
std::string plainStickGuid() {
  const int handle = plugPlainStick();
  SDL_Joystick* joystick = deviceOf(handle);
  if (joystick == nullptr) return {};
  char text[64];
  SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(joystick), text, sizeof text);
  unplugVirtual(handle);
  return text;
}

bool unplugVirtual(int handle) {
  SDL_Joystick* joystick = deviceOf(handle);
  if (joystick == nullptr) return false;
  const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
  devices()[static_cast<size_t>(handle)] = nullptr;
  bool detached = false;
  // Device indices shift as devices come and go, so the current one is found through the instance
  // id, which stays the same.
  for (int index = 0; index < SDL_NumJoysticks(); ++index) {
    if (SDL_JoystickGetDeviceInstanceID(index) != id) continue;
    detached = SDL_JoystickDetachVirtual(index) == 0;
    break;
  }
  // Closing comes before the quit: dropping the last subsystem reference frees joysticks still
  // open.
  SDL_JoystickClose(joystick);
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  return detached;
}

// SDL applies the value at its next joystick update, not at once.
bool setVirtualAxis(int handle, int axis, int16_t value) {
  SDL_Joystick* joystick = deviceOf(handle);
  return joystick != nullptr && SDL_JoystickSetVirtualAxis(joystick, axis, value) == 0;
}

bool setVirtualButton(int handle, int button, bool down) {
  SDL_Joystick* joystick = deviceOf(handle);
  return joystick != nullptr && SDL_JoystickSetVirtualButton(joystick, button, down ? 1 : 0) == 0;
}

}  // namespace platform::sdl_test
