// The SDL gamepad back end: SDL's game-controller API. Every joystick SDL
// has a mapping for (its own data base, SDL_GAMECONTROLLERCONFIG, or a
// mapping file) is opened at the start and when it is plugged in; a pad
// pulled out is closed. SDL gathers the pads' states in its event pump, which
// the message drain runs.
#include <SDL.h>

#include <vector>

#include "lib/platform/gamepad_core.h"
#include "lib/platform/sdl/window_sdl.h"

namespace platform {
namespace {

bool started = false;
std::vector<SDL_GameController*> pads;  // in the order they were opened

constexpr SDL_GameControllerAxis kAxes[kPadAxisCount] = {
    SDL_CONTROLLER_AXIS_LEFTX,  SDL_CONTROLLER_AXIS_LEFTY,       SDL_CONTROLLER_AXIS_RIGHTX,
    SDL_CONTROLLER_AXIS_RIGHTY, SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT,
};

constexpr SDL_GameControllerButton kButtons[kPadButtonCount] = {
    SDL_CONTROLLER_BUTTON_A,          SDL_CONTROLLER_BUTTON_B,           SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,          SDL_CONTROLLER_BUTTON_BACK,        SDL_CONTROLLER_BUTTON_GUIDE,
    SDL_CONTROLLER_BUTTON_START,      SDL_CONTROLLER_BUTTON_LEFTSTICK,   SDL_CONTROLLER_BUTTON_RIGHTSTICK,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_DPAD_UP,
    SDL_CONTROLLER_BUTTON_DPAD_DOWN,  SDL_CONTROLLER_BUTTON_DPAD_LEFT,   SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
};

SDL_JoystickID idOf(SDL_GameController* pad) {
  return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
}

bool isOpen(SDL_JoystickID id) {
  for (SDL_GameController* pad : pads) {
    if (idOf(pad) == id) return true;
  }
  return false;
}

// Opens the joystick at this device index when SDL maps it as a pad and it
// is not open yet (SDL announces the pads present at the start as plugged in
// too).
void openDevice(int deviceIndex) {
  if (SDL_IsGameController(deviceIndex) != SDL_TRUE) return;
  if (isOpen(SDL_JoystickGetDeviceInstanceID(deviceIndex))) return;
  SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
  if (pad != nullptr) pads.push_back(pad);
}

void closeDevice(SDL_JoystickID id) {
  for (auto it = pads.begin(); it != pads.end(); ++it) {
    if (idOf(*it) != id) continue;
    SDL_GameControllerClose(*it);
    pads.erase(it);
    return;
  }
}

}  // namespace

namespace sdl {

void noteGamepadEvent(const SDL_Event& event) {
  if (!started) return;
  if (event.type == SDL_CONTROLLERDEVICEADDED) openDevice(event.cdevice.which);
  if (event.type == SDL_CONTROLLERDEVICEREMOVED) closeDevice(event.cdevice.which);
}

}  // namespace sdl

namespace gamepad_backend {

bool start() {
  if (started) return true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
  started = true;
  for (int index = 0; index < SDL_NumJoysticks(); ++index) openDevice(index);
  return true;
}

void stop() {
  if (!started) return;
  for (SDL_GameController* pad : pads) SDL_GameControllerClose(pad);
  pads.clear();
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  started = false;
}

int count() {
  // Without a window the drain pumps no events; the pads' states and their
  // comings and goings are gathered here then.
  if (started && !sdl::videoReady()) {
    SDL_Event event;
    SDL_PumpEvents();
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_CONTROLLERDEVICEADDED, SDL_CONTROLLERDEVICEREMOVED) > 0) {
      sdl::noteGamepadEvent(event);
    }
    SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_CONTROLLERSENSORUPDATE);
  }
  return static_cast<int>(pads.size());
}

bool read(int index, GamepadState* state) {
  if (index < 0 || index >= static_cast<int>(pads.size())) return false;
  SDL_GameController* pad = pads[static_cast<size_t>(index)];
  for (int axis = 0; axis < kPadAxisCount; ++axis) state->axes[axis] = SDL_GameControllerGetAxis(pad, kAxes[axis]);
  state->buttons = 0;
  for (int button = 0; button < kPadButtonCount; ++button) {
    if (SDL_GameControllerGetButton(pad, kButtons[button]) != 0) state->buttons |= uint16_t(1u << button);
  }
  return true;
}

}  // namespace gamepad_backend
}  // namespace platform
