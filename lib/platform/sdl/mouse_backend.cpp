// The SDL input back end: the mouse reads SDL's relative motion, gathered by
// the event drain; while a mouse device is acquired the pointer is in
// relative mode (hidden, held in the window, unscaled counts). The keyboard
// device reads SDL's key states as zeros: the keyboard reaches this system
// through window messages.
#include <SDL.h>

#include <cstring>

#include "lib/platform/mouse_core.h"
#include "lib/platform/sdl/window_sdl.h"

namespace platform {
namespace {

int acquiredMice = 0;

}  // namespace

namespace sdl {

void releasePointerForDialog() {
  if (SDL_GetRelativeMouseMode() == SDL_TRUE) SDL_SetRelativeMouseMode(SDL_FALSE);
  SDL_ShowCursor(SDL_ENABLE);
}

}  // namespace sdl

namespace input_backend {

bool failsNow(InputOperation /*operation*/) { return false; }

void deviceAcquired(InputDevice& device) {
  if (device.kind != InputDeviceKind::kSystemMouse) return;
  ++acquiredMice;
  if (!sdl::videoReady()) return;
  // Counts must not depend on how the window scales its picture.
  SDL_SetHint(SDL_HINT_MOUSE_RELATIVE_SCALING, "0");
  SDL_SetRelativeMouseMode(SDL_TRUE);
}

void deviceUnacquired(InputDevice& device) {
  if (device.kind != InputDeviceKind::kSystemMouse || acquiredMice == 0) return;
  // Relative mode stays on: SDL itself lets the pointer go while the window
  // is in the background and takes it again on return.
  --acquiredMice;
}

void deviceReleased(InputDevice& device) {
  if (device.kind != InputDeviceKind::kSystemMouse) return;
  if (acquiredMice == 0 && sdl::videoReady()) SDL_SetRelativeMouseMode(SDL_FALSE);
}

void readMouseButtons(uint8_t buttons[4]) {
  const Uint32 state = sdl::videoReady() ? SDL_GetMouseState(nullptr, nullptr) : 0;
  buttons[0] = (state & SDL_BUTTON_LMASK) != 0 ? 0x80 : 0;
  buttons[1] = (state & SDL_BUTTON_RMASK) != 0 ? 0x80 : 0;
  buttons[2] = (state & SDL_BUTTON_MMASK) != 0 ? 0x80 : 0;
  buttons[3] = (state & SDL_BUTTON_X1MASK) != 0 ? 0x80 : 0;
}

void readKeyboard(uint8_t keys[kKeyboardStateBytes]) { std::memset(keys, 0, kKeyboardStateBytes); }

}  // namespace input_backend
}  // namespace platform
