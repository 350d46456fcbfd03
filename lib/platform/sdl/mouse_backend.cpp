// The SDL input back end: the mouse reads SDL's relative motion, gathered by
// the event drain; while a mouse device is acquired the pointer is in
// relative mode (hidden, held in the window, unscaled counts): always in
// full screen, in a window only once a click has grabbed it, until the
// window loses the focus, as the desktop's other programs expect. The keyboard
// device reads SDL's key states as zeros: the keyboard reaches this system
// through window messages.
#include <SDL.h>

#include <cstring>

#include "lib/platform/mouse_core.h"
#include "lib/platform/sdl/sdl_shared.h"
#include "lib/platform/sdl/window_sdl.h"

namespace platform {
namespace {

int acquiredMice = 0;
SDL_Window* mouseWindow = nullptr;  // the window of the last acquired mouse
bool grabbedInWindow = false;       // a click in the window took the pointer

bool isFullscreen(SDL_Window* window) {
  return window != nullptr && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
}

bool pointerTaken() { return acquiredMice > 0 && (isFullscreen(mouseWindow) || grabbedInWindow); }

// Relative mode while the pointer is taken; the cursor shows over a window
// whose pointer is free, so that the user sees where to click.
void applyPointerGrab() {
  if (!sdl::videoReady()) return;
  const bool taken = pointerTaken();
  SDL_SetRelativeMouseMode(taken ? SDL_TRUE : SDL_FALSE);
  if (!taken && acquiredMice > 0 && mouseWindow != nullptr && !isFullscreen(mouseWindow)) {
    SDL_ShowCursor(SDL_ENABLE);
  } else if (sdl::cursorHiddenByProgram()) {
    SDL_ShowCursor(SDL_DISABLE);
  }
}

}  // namespace

namespace sdl {

bool pointerEventUsed(const SDL_Event& event) {
  if (acquiredMice == 0 || mouseWindow == nullptr || isFullscreen(mouseWindow)) return false;
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (grabbedInWindow || SDL_GetWindowFromID(event.button.windowID) != mouseWindow) return false;
      grabbedInWindow = true;
      applyPointerGrab();
      return true;
    case SDL_MOUSEMOTION: return !grabbedInWindow;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && grabbedInWindow) {
        grabbedInWindow = false;
        applyPointerGrab();
      }
      return false;
    default: return false;
  }
}

void pointerWindowChanged(SDL_Window* window) {
  // Leaving full screen keeps the pointer of a walk under way.
  if (window == mouseWindow && isFullscreen(window)) grabbedInWindow = true;
  mouseWindow = window;
  applyPointerGrab();
}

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
  SDL_Window* window = sdl::windowOf(device.window);
  if (window != nullptr && window != mouseWindow) {
    mouseWindow = window;
    grabbedInWindow = false;
  }
  applyPointerGrab();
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
  if (acquiredMice == 0) {
    mouseWindow = nullptr;
    grabbedInWindow = false;
  }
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
