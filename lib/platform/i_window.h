// Window services of the platform seam: window classes registered per
// instance, windows with a procedure that sees every message, user data
// attached to a window, the default processing of messages, the message
// queue with its non-blocking drain and its blocking wait, the cursor and the
// modal error box.
//
// Messages carry virtual-key codes (lib/platform/keymap.h) and activation
// states as the library layer expects them; each back end turns its own
// events into these messages. The headless back end takes its events from a
// script (headless/headless_events.h).
#pragma once

#include <cstdint>

#include "lib/platform/i_types.h"

namespace platform {

using MessageParam = uintptr_t;  // first message parameter (a virtual-key code, an activation state)
using MessageLong = intptr_t;    // second message parameter
using MessageResult = intptr_t;

// The messages of the window services.
enum WindowMessage : uint32_t {
  WM_DESTROY = 2,      // the window is being destroyed; sent, never posted
  WM_SIZE = 5,         // the drawable size changed; lParam: width in bits 0-15, height in bits 16-31, pixels
  WM_ACTIVATE = 6,     // activation changed; low 16 bits of wParam: WA_*
  WM_CLOSE = 16,       // the user asked to close; the default processing destroys the window
  WM_KEYDOWN = 256,    // wParam: virtual-key code; auto-repeat sends more of these
  WM_KEYUP = 257,      // wParam: virtual-key code
  WM_SYSKEYDOWN = 260, // a key pressed with Alt held, or F10 / Alt themselves
  WM_SYSKEYUP = 261,   // F10 or Alt released
  WM_DROPFILES = 563,  // a file was dropped on the window: takeDroppedFile (i_file_events.h) gives its path
};

// Activation states in the low 16 bits of WM_ACTIVATE's first parameter.
enum : uint32_t { WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2 };

// Bits of a key message's second parameter: repeat count in bits 0-15, the
// key's scancode in bits 16-23, Alt held in bit 29, the key was already down
// in bit 30, the key is being released in bit 31.
enum : uint32_t {
  kKeyRepeatCountMask = 0xFFFFu,
  kKeyScancodeShift = 16,
  kKeyAltHeldBit = 1u << 29,
  kKeyWasDownBit = 1u << 30,
  kKeyReleasedBit = 1u << 31,
};

// The window style of the full-screen window: no border, no caption. A
// window of WS_OVERLAPPEDWINDOW has a border and caption, is placed by the
// desktop and can be resized by the user; its size is its inner size.
enum : uint32_t { WS_POPUP = 0x80000000u, WS_OVERLAPPEDWINDOW = 0x00CF0000u };

// Class styles: redraw all of the window when its width or height changes.
enum : uint32_t { CS_VREDRAW = 0x0001u, CS_HREDRAW = 0x0002u };

using WindowProcedure = MessageResult (*)(WindowHandle window, uint32_t message,
                                          MessageParam wParam, MessageLong lParam);

// The system's own resources a class can name.
enum class SystemIcon : uint8_t { kNone, kApplication };
enum class SystemCursor : uint8_t { kNone, kArrow };
enum class StockBrush : uint8_t { kNone, kBlack };

// A window class. Registration copies it (the names included).
struct WindowClass {
  uint32_t style = 0;
  WindowProcedure procedure = nullptr;
  int classExtraBytes = 0;
  int windowExtraBytes = 0;
  InstanceHandle instance = nullptr;
  SystemIcon icon = SystemIcon::kNone;
  SystemCursor cursor = SystemCursor::kNone;
  StockBrush background = StockBrush::kNone;
  const char* menuName = nullptr;   // none: no menu
  const char* className = nullptr;
  SystemIcon smallIcon = SystemIcon::kNone;
};

// --- Classes ---------------------------------------------------------------

// True when a class of this name (compared without regard to ASCII case) is
// registered for this instance; then *info, when given, receives a copy
// whose names stay valid while the class is registered.
bool findWindowClass(InstanceHandle instance, const char* className, WindowClass* info = nullptr);

// Registers a class for its instance. False when the name is missing or the
// instance already has a class of that name, or there is no procedure.
bool registerWindowClass(const WindowClass& windowClass);

// --- Windows ---------------------------------------------------------------

// A window (not the whole screen) is never smaller than this: the smallest
// display mode's size. Nor is it larger than the screen the desktop leaves
// for windows.
constexpr int kMinimumWindowWidth = 320;
constexpr int kMinimumWindowHeight = 240;

// The size of the primary screen in pixels (the desktop size).
int primaryScreenWidth();
int primaryScreenHeight();

// Creates a hidden top-level window of a class registered for the instance.
// None when the class is not registered for it or the window cannot be made.
// No message reaches the procedure during creation.
WindowHandle createWindow(const char* className, const char* title, InstanceHandle instance,
                          uint32_t style, int x, int y, int width, int height);

// Shows the window, brings it to the front and paints it. The window becomes
// the foreground window; the activation arrives as a WM_ACTIVATE message.
void showWindow(WindowHandle window);

// The size in pixels of what the window shows: the whole screen in full
// screen, the inner area of a window; on a display with scaled points the
// pixels, not the points. False for a dead window.
bool windowDrawableSize(WindowHandle window, int* width, int* height);

// Puts the window over the whole screen, or makes it a resizable window of
// this inner size. A WM_SIZE follows once the drawable size has changed.
// False for a dead window.
bool setWindowFullscreen(WindowHandle window, bool fullscreen, int width, int height);

// Sends WM_DESTROY to the window's procedure, then destroys the window; its
// messages still in the queue are dropped. False for a handle that is not a
// live window.
bool destroyWindow(WindowHandle window);

// True while the handle names a live window.
bool isWindow(WindowHandle window);

// One pointer-sized value attached to the window, none until set.
void setWindowUserData(WindowHandle window, void* data);
void* windowUserData(WindowHandle window);

// What happens to a message no procedure acts on: WM_CLOSE destroys the
// window, Alt+F4 (WM_SYSKEYDOWN) asks it to close, everything else is
// ignored. Returns 0.
MessageResult defaultWindowProcedure(WindowHandle window, uint32_t message, MessageParam wParam,
                                     MessageLong lParam);

// --- Messages --------------------------------------------------------------

// Queues a message for the window; the next drain delivers it. False for a
// dead window or a full queue.
bool postMessage(WindowHandle window, uint32_t message, MessageParam wParam, MessageLong lParam);

// Gathers the system's pending events into the queue, then delivers every
// queued message, in order, to its window's procedure. Never blocks.
void drainMessages();

// Blocks until a message is queued (returns at once when one already is).
// The message stays queued for the next drain.
void waitMessage();

// --- Cursor and error box --------------------------------------------------

// Hides the mouse cursor over the program's windows. Calls count down a
// display counter from 0; the cursor shows while it is 0 or more. Returns
// the new counter.
int hideCursor();

// A modal box with a single OK button: the text, its caption, owned by the
// window (none: no owner). Returns when the user closes it. The same text
// always goes to standard error as "caption: text", which alone carries it
// where no box can be shown; with a program name set the line starts with
// it ("vantorel: caption: text"), and a detail (none: null or empty) follows
// the text on that line only ("caption: text: detail"), for what a box
// would not hold: the system's reason, what to do instead.
void showErrorBox(WindowHandle owner, const char* text, const char* caption, const char* detail = nullptr);

// The program's name at the start of every error box's standard-error line;
// null or empty: none.
void setErrorLineProgram(const char* name);

// Why the last createWindow that failed gave no window, in the display back
// end's own words (for SDL, its error text: "No available video device");
// empty when no creation has failed or the back end did not say.
const char* windowFailureReason();

}  // namespace platform
