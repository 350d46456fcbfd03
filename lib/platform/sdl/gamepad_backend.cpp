// The SDL gamepad back end: SDL's game-controller API. Every joystick SDL
// has a mapping for (its own data base, SDL_GAMECONTROLLERCONFIG, or a
// mapping file) is opened at the start and when it is plugged in; a pad
// pulled out is closed. SDL gathers the pads' states in its event pump, which
// the message drain runs; each button-down event is kept for the pad's next
// read, so that a press let go before it still counts.
#include <SDL.h>

#include <vector>

#include "lib/platform/gamepad_core.h"
#include "lib/platform/i_replay.h"
#include "lib/platform/sdl/window_sdl.h"

namespace platform {
namespace {

struct OpenPad {
  SDL_GameController* controller = nullptr;
  uint16_t pressed = 0;  // buttons that went down since the last read
};

bool started = false;
std::vector<OpenPad> pads;  // in the order they were opened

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

OpenPad* padOf(SDL_JoystickID id) {
  for (OpenPad& pad : pads) {
    if (idOf(pad.controller) == id) return &pad;
  }
  return nullptr;
}

// The button of GamepadButton that SDL's button is; false for none.
bool buttonOf(uint8_t sdlButton, int& button) {
  for (button = 0; button < kPadButtonCount; ++button) {
    if (kButtons[button] == sdlButton) return true;
  }
  return false;
}

// Opens the joystick at this device index when SDL maps it as a pad and it
// is not open yet (SDL announces the pads present at the start as plugged in
// too).
void openDevice(int deviceIndex) {
  if (SDL_IsGameController(deviceIndex) != SDL_TRUE) return;
  if (padOf(SDL_JoystickGetDeviceInstanceID(deviceIndex)) != nullptr) return;
  SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
  if (pad != nullptr) pads.push_back(OpenPad{pad, 0});
}

void closeDevice(SDL_JoystickID id) {
  for (auto it = pads.begin(); it != pads.end(); ++it) {
    if (idOf(it->controller) != id) continue;
    SDL_GameControllerClose(it->controller);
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
  // While the system's input is replaced the pads are not read: their
  // presses are not kept for later either.
  if (event.type == SDL_CONTROLLERBUTTONDOWN && !userInputReplaced()) {
    OpenPad* pad = padOf(event.cbutton.which);
    int button = 0;
    if (pad != nullptr && buttonOf(event.cbutton.button, button)) pad->pressed |= uint16_t(1u << button);
  }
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
  for (const OpenPad& pad : pads) SDL_GameControllerClose(pad.controller);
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
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLERDEVICEREMOVED) > 0) {
      sdl::noteGamepadEvent(event);
    }
    SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_CONTROLLERSENSORUPDATE);
  }
  return static_cast<int>(pads.size());
}

bool read(int index, GamepadState* state) {
  if (index < 0 || index >= static_cast<int>(pads.size())) return false;
  OpenPad& open = pads[static_cast<size_t>(index)];
  SDL_GameController* pad = open.controller;
  for (int axis = 0; axis < kPadAxisCount; ++axis) state->axes[axis] = SDL_GameControllerGetAxis(pad, kAxes[axis]);
  state->buttons = 0;
  for (int button = 0; button < kPadButtonCount; ++button) {
    if (SDL_GameControllerGetButton(pad, kButtons[button]) != 0) state->buttons |= uint16_t(1u << button);
  }
  state->pressed = open.pressed;
  open.pressed = 0;
  return true;
}

}  // namespace gamepad_backend
}  // namespace platform
