// The translation of a back end's events into window messages, free of any
// back end's types so that it can be checked without a display: a key event
// names its key by place and layout symbol and becomes a key or system-key
// message with a virtual-key code (keymap.h); focus changes become
// activation messages; a close request becomes WM_CLOSE; mouse motion goes
// to the input devices.
#pragma once

#include <cstdint>

#include "lib/platform/i_window.h"

namespace platform {

// One event as a back end saw it.
struct PlatformEvent {
  enum class Kind : uint8_t {
    kOther,           // nothing the services act on
    kKeyDown,
    kKeyUp,
    kFocusGained,     // the window became the foreground window
    kFocusLost,       // another window took the foreground
    kMinimized,       // the window was minimised
    kCloseRequested,  // the user asked to close the window
    kQuit,            // the system asks the program to end: every window is asked to close
    kMouseMotion,     // relative motion in device counts
    kRenderReset,     // the renderer lost its targets or its device
    kResized,         // the drawable size is now width x height pixels
    kFileDropped,     // a file was dropped on the window: droppedPath
  };
  Kind kind = Kind::kOther;
  int scancode = 0;     // the physical key (USB HID usage)
  int32_t keycode = 0;  // what the layout prints on it (SDL keycode): a Latin letter gives the code
  bool repeat = false;  // an auto-repeat key-down
  bool altHeld = false;
  bool numLock = false;
  int32_t motionX = 0;  // positive to the right
  int32_t motionY = 0;  // positive down
  int32_t wheel = 0;    // positive away from the user
  int width = 0;        // kResized
  int height = 0;
  const char* droppedPath = nullptr;  // kFileDropped; the back end's, valid during the event
};

// What the services do about one event.
struct EventAction {
  enum class Foreground : uint8_t { kUnchanged, kGained, kLost };
  bool post = false;           // queue this message
  bool toEveryWindow = false;  // for every live window instead of the event's own
  uint32_t message = 0;
  MessageParam wParam = 0;
  MessageLong lParam = 0;
  Foreground foreground = Foreground::kUnchanged;
  bool mouseMotion = false;
  int32_t motionX = 0;
  int32_t motionY = 0;
  int32_t wheel = 0;
  bool renderReset = false;
  const char* droppedPath = nullptr;  // noted for takeDroppedFile before the message is posted
};

// Key-downs become WM_KEYDOWN, or WM_SYSKEYDOWN while Alt is held and for
// F10 and the Alt keys themselves, which the window object ignores. Key-ups
// become WM_KEYUP, except those of F10 and the Alt keys (WM_SYSKEYUP): a key
// let go while Alt is down still ends its hold. Keys without a virtual-key
// code send nothing.
EventAction translateEvent(const PlatformEvent& event);

// Carries out an action for the window the event belongs to (none for
// events of no window).
void applyEventAction(WindowHandle target, const EventAction& action);

}  // namespace platform
