// Pads for the tests of the SDL back end: SDL's virtual joysticks, which SDL
// treats as plugged-in devices, so that a test drives the real gamepad path
// (hot-plug events, mappings, state reads) without hardware. This header
// names no SDL type, so that tests can include it.
#pragma once

#include <cstdint>
#include <string>

#include "lib/platform/i_gamepad.h"

namespace platform::sdl_test {

// Plugs in a virtual pad that SDL maps as a game controller (6 axes, 15
// buttons in the order of GamepadButton). Returns its handle (>= 0), or -1.
int plugVirtualPad();

// Plugs in a virtual joystick of 4 axes and 4 buttons that SDL has no
// mapping for: it is a pad only through SDL_GAMECONTROLLERCONFIG. Returns
// its handle, or -1.
int plugPlainStick();
// The GUID of that joystick as SDL_GAMECONTROLLERCONFIG names it.
std::string plainStickGuid();

// Pulls the virtual device out.
bool unplugVirtual(int handle);

// Sets one of the device's own axes or buttons (for the virtual pad, axis
// and button numbers are those of GamepadAxis and GamepadButton).
bool setVirtualAxis(int handle, int axis, int16_t value);
bool setVirtualButton(int handle, int button, bool down);

}  // namespace platform::sdl_test
