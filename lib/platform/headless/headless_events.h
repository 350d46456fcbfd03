// Controls of the headless window and input services, for tests, tools and
// the benchmark: a script of key, activation and close events for the focus
// window, mouse motion and read failures, injected creation faults, the
// desktop size, the hook the blocking wait calls instead of blocking, and
// records of error boxes and cursor calls.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lib/platform/i_gamepad.h"
#include "lib/platform/i_types.h"

namespace platform::headless {

// Back to the defaults: every window destroyed without messages, every class
// and input object forgotten, no pad plugged in and the gamepad services
// closed, the queue empty, no fault pending, no hook, desktop 1280 x 1024, no
// error box or cursor call recorded, every count 0, the real clock the
// system's again (headless_clock.h), and the replay services (i_replay.h)
// back to no listener, no watcher and no injected pad state.
// Objects of the layers above that still hold handles must not use them.
void resetEvents();

// --- Desktop and windows ----------------------------------------------------

// What primaryScreenWidth / primaryScreenHeight answer.
void setDesktopSize(int width, int height);

// The next call of the named operation fails (calls add up: naming it twice
// fails the next two). Window operations: "registerClass", "createWindow".
// Input operations: "createInputSystem", "createInputDevice",
// "setDataFormat", "setCooperativeLevel", "acquire", "read" (a read failing
// as a lost device: it ends the acquisition). False for an unknown name.
bool failNextWindowOperation(const char* operation);
bool failNextInputOperation(const char* operation);
void clearEventFailures();

// The window the script's events go to: the newest live window, or none.
WindowHandle focusWindow();

// Whether the window is in the foreground (shown, and not deactivated by the
// script since). Input devices bound at the foreground level read only then.
bool isForeground(WindowHandle window);

// The window's drawable size becomes width x height, as when the user drags
// its border; the WM_SIZE follows in the queue. False for a dead window.
bool resizeWindow(WindowHandle window, int width, int height);

// What a window was created with.
struct WindowRecord {
  std::string className;
  std::string title;
  uint32_t style = 0;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool visible = false;
};
// False for a dead window.
bool describeWindow(WindowHandle window, WindowRecord* record);

int liveWindowCount();

// --- The event script -------------------------------------------------------
// Each call queues one message for the focus window, for the next drain; false
// when there is no window (or the queue is full).

// WM_KEYDOWN / WM_KEYUP with this code in wParam (any value, even outside
// 0..255). A repeated key-down is one of the keyboard's auto-repeat.
bool postKeyDown(uint32_t virtualKey, bool repeat = false);
bool postKeyUp(uint32_t virtualKey);
// WM_SYSKEYDOWN / WM_SYSKEYUP, as a key pressed with Alt held sends them.
bool postSystemKeyDown(uint32_t virtualKey);
bool postSystemKeyUp(uint32_t virtualKey);
// The window gains or loses the foreground now (input devices see it at
// once) and a WM_ACTIVATE with WA_ACTIVE or WA_INACTIVE follows in the queue.
bool postActivation(bool active);
// The user asks to close the window: WM_CLOSE, which the default processing
// turns into the window's destruction.
bool postCloseRequest();
// The user drops the file at path on the window: noted for takeDroppedFile
// (i_file_events.h), and a WM_DROPFILES follows in the queue.
bool dropFile(const char* path);

// --- The blocking wait ------------------------------------------------------

// waitMessage with an empty queue calls the hook once (it may post messages,
// advance the fake clock, or do nothing) and returns; without a hook it
// returns at once. Never blocks. waitMessageUntil (i_replay.h) calls it too,
// once per round, and sleeps out the rest of its time when the hook queued
// nothing and destroyed no window.
void setWaitHook(std::function<void()> hook);
// drainMessages calls the hook first (it may post messages, which that same
// drain then delivers); a whole program can be driven frame by frame this way.
void setDrainHook(std::function<void()> hook);
uint64_t waitCount();   // calls of waitMessage
uint64_t drainCount();  // calls of drainMessages

// --- Mouse ------------------------------------------------------------------

// The mouse moves: every acquired mouse device whose window may read now adds
// the motion to what its next read reports; others drop it.
void moveMouse(int32_t dx, int32_t dy = 0, int32_t wheel = 0);

// The key states the keyboard device reads (index: device key code; 0x80
// while down).
void setDeviceKey(int code, bool down);

// Counts since the last reset.
uint64_t inputReadCount();     // reads asked for, failed or not
uint64_t inputAcquireCount();  // acquisitions asked for, failed or not
int liveInputSystemCount();
int liveInputDeviceCount();

// --- Gamepads ---------------------------------------------------------------

// A pad is plugged in, at rest; returns its id (1, 2, ...). While the gamepad
// services are open (openGamepads), the pads plugged in are seen at once, in
// the order they were plugged in; a pad pulled out is gone at once.
int plugPad();
bool unplugPad(int id);
// Moves an axis or presses a button of the pad; false for an unknown pad. A
// button put down is pressed (GamepadState::pressed) for the pad's next
// read, even when it is let go before that.
bool setPadAxis(int id, GamepadAxis axis, int16_t value);
bool setPadButton(int id, GamepadButton button, bool down);
// While set, openGamepads fails (as when the system has no joystick support).
void failGamepadStart(bool fails);
bool gamepadsOpen();

// --- Records ----------------------------------------------------------------

struct ErrorBoxRecord {
  WindowHandle owner = nullptr;
  std::string text;
  std::string caption;
};
const std::vector<ErrorBoxRecord>& errorBoxes();

int hideCursorCount();     // calls of hideCursor
int cursorDisplayCount();  // the cursor's display counter (shown while >= 0)

}  // namespace platform::headless
