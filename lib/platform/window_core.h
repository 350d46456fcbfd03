// The window services both back ends share: the class registry, the window
// records behind window handles, the message queue and the default
// processing, and the hooks through which a back end makes real windows,
// gathers its events and shows error boxes.
// Seam-internal: only lib/platform includes this.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lib/platform/i_window.h"

namespace platform {

struct NativeWindow {
  std::string className;
  std::string title;
  InstanceHandle instance = nullptr;
  uint32_t style = 0;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  WindowProcedure procedure = nullptr;
  void* userData = nullptr;
  bool visible = false;
  bool foreground = false;  // input devices at the foreground level read only then
  bool destroying = false;
  void* backend = nullptr;  // the back end's own window
};

// The live windows, oldest first.
const std::vector<NativeWindow*>& liveWindows();

// The window keyboard events go to when their own is unknown: the newest
// live window, or none.
WindowHandle newestWindow();

// Destroys every window without a message and forgets every class and queued
// message; the cursor counter, the counts and the queue start again.
void resetWindowCore();

bool messageQueueEmpty();

// The display back end found that the display itself cannot show the
// program's pictures (too few colours): the next error box's line on
// standard error ends with this reason, and no box is put on that display,
// where it would be drawn in wrong colours and, with nobody to click it,
// would keep the program from ending. Consumed by the next error box.
void noteDisplayUnusable(const char* reason);

// Counts since the last reset.
uint64_t drainCallCount();
uint64_t waitCallCount();
// Windows destroyed, by the program or by the system.
uint64_t destroyedWindowCount();
int hideCursorCallCount();
int cursorCounter();

enum class WindowOperation { kRegisterClass, kCreateWindow };

// Implemented by each back end.
namespace window_backend {

// An injected fault (headless) makes the operation fail now.
bool failsNow(WindowOperation operation);

int screenWidth();
int screenHeight();

// Makes the back end's window for a new record; false when it cannot, with
// the back end's reason in reason. A record of style WS_OVERLAPPEDWINDOW is
// a window of its width and height, any other covers the screen.
bool createNative(NativeWindow& window, std::string& reason);
// The drawable size, and the switch between full screen and a window.
void drawableSize(const NativeWindow& window, int* width, int* height);
void setFullscreen(NativeWindow& window, bool fullscreen, int width, int height);
// Shows it; the activation follows as events or queued messages.
void showNative(NativeWindow& window);
// Called after WM_DESTROY went to the procedure, before the record goes.
void destroyNative(NativeWindow& window);

// Turns pending system events into queued messages (applyEventAction).
void pumpEvents();
// Returns once something may have been queued: blocks for the next system
// event in the SDL back end, calls the test hook in the headless one.
void waitForEvent();
// Returns once something may have been queued or a window destroyed, or
// this long has passed: waits for the next system event in the SDL back end,
// calls the test hook of the wait and then sleeps in the headless one.
void waitForEventFor(int64_t nanoseconds);

void cursorCounterChanged(int counter);

// Shows the modal box after the text went to standard error; owner is a
// live window or none.
void showBox(WindowHandle owner, const char* text, const char* caption);

}  // namespace window_backend
}  // namespace platform
