// Window services shared by both back ends: classes per instance, window
// records, the message queue (a fixed ring, so that posting never allocates),
// the drain, the wait, the default processing, the cursor counter and the
// error box's standard-error copy.
#include "lib/platform/window_core.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

#include "lib/platform/i_clock.h"
#include "lib/platform/i_file_events.h"
#include "lib/platform/keymap.h"
#include "lib/platform/mouse_core.h"
#include "lib/platform/replay_core.h"
#include "lib/platform/window_events.h"

namespace platform {
namespace {

// The strings own the text that info.className and info.menuName point to, so an entry must not
// change address: a short string keeps its characters inside the object, and moving it would leave
// info pointing at the old place. That is why the registry holds entries through unique_ptr and
// can grow without moving them.
struct RegisteredClass {
  WindowClass info;
  std::string name;
  std::string menuName;
};

struct QueuedMessage {
  WindowHandle window = nullptr;  // none: dropped when its window went
  uint32_t message = 0;
  MessageParam wParam = 0;
  MessageLong lParam = 0;
};

// The queue never holds more than this many entries; postMessage refuses the next one instead of
// overwriting the oldest.
constexpr size_t kQueueCapacity = 1024;

// The window list owns its records: createWindow allocates them, and destroyWindow or
// resetWindowCore deletes them. New records go at the end, so the last one is the newest.
struct WindowState {
  std::vector<std::unique_ptr<RegisteredClass>> classes;
  std::vector<NativeWindow*> windows;
  std::array<QueuedMessage, kQueueCapacity> queue;
  // The queued entries are the queueCount slots from queueHead on, wrapping at the end: with head
  // 1022 and count 4 they are slots 1022, 1023, 0 and 1.
  size_t queueHead = 0;
  size_t queueCount = 0;
  int cursorCounter = 0;
  int hideCursorCalls = 0;
  uint64_t drainCalls = 0;
  uint64_t waitCalls = 0;
  uint64_t destroyedWindows = 0;
  std::string windowFailure;     // the back end's reason for the last window it could not make
  std::string errorLineProgram;  // starts each error box's line on stderr; empty: nothing
  std::string displayUnusable;  // why the display cannot show the pictures; "" when it can
};

// Never freed: the window object's destructor runs among the program's
// static destructors and must still find the services.
WindowState& state() {
  static WindowState* const instance = new WindowState;
  return *instance;
}

// Only the letters a to z are folded, whatever the locale; other bytes must match exactly.
bool sameNameIgnoringCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  // The loop stops at the end of the shorter name, so both must have ended here: "Main" does not
  // match "MainWindow".
  return i == a.size() && b[i] == '\0';
}

// A class belongs to its instance, so two instances may register the same name. The pointer stays
// good until resetWindowCore clears the registry.
RegisteredClass* findClass(InstanceHandle instance, const char* name) {
  if (name == nullptr) return nullptr;
  for (auto& entry : state().classes) {
    if (entry->info.instance == instance && sameNameIgnoringCase(entry->name, name)) return entry.get();
  }
  return nullptr;
}

// The oldest entry is copied out before its slot is released, so a procedure that runs on the copy
// can post new messages into that slot.
bool popMessage(QueuedMessage* out) {
  WindowState& s = state();
  if (s.queueCount == 0) return false;
  *out = s.queue[s.queueHead];
  s.queueHead = (s.queueHead + 1) % kQueueCapacity;
  --s.queueCount;
  return true;
}

// Entries are blanked in place, not removed, which keeps the ring's order and indices intact. A
// blanked entry still counts toward the capacity until drainMessages pops and skips it.
void dropMessagesOf(WindowHandle window) {
  WindowState& s = state();
  for (size_t i = 0; i < s.queueCount; ++i) {
    QueuedMessage& entry = s.queue[(s.queueHead + i) % kQueueCapacity];
    if (entry.window == window) entry.window = nullptr;
  }
}

}  // namespace

const std::vector<NativeWindow*>& liveWindows() { return state().windows; }

WindowHandle newestWindow() {
  const auto& windows = state().windows;
  return windows.empty() ? nullptr : windows.back();
}

void resetWindowCore() {
  WindowState& s = state();
  // The input devices and the back end are told about each window while its record still exists.
  // No WM_DESTROY is sent, and the list holds dangling pointers until the clear below.
  for (NativeWindow* window : s.windows) {
    inputWindowDestroyed(window);
    window_backend::destroyNative(*window);
    delete window;
  }
  s.windows.clear();
  s.classes.clear();
  s.queueHead = 0;
  s.queueCount = 0;
  s.cursorCounter = 0;
  s.hideCursorCalls = 0;
  s.displayUnusable.clear();
  s.drainCalls = 0;
  s.waitCalls = 0;
  s.destroyedWindows = 0;
  s.windowFailure.clear();
  s.errorLineProgram.clear();
}

bool messageQueueEmpty() { return state().queueCount == 0; }
uint64_t drainCallCount() { return state().drainCalls; }
uint64_t waitCallCount() { return state().waitCalls; }
uint64_t destroyedWindowCount() { return state().destroyedWindows; }
int hideCursorCallCount() { return state().hideCursorCalls; }
int cursorCounter() { return state().cursorCounter; }

// The copy in info still points at the registry's own name strings, so those pointers last only
// until resetWindowCore. A null info just asks whether the class exists.
bool findWindowClass(InstanceHandle instance, const char* className, WindowClass* info) {
  RegisteredClass* found = findClass(instance, className);
  if (found == nullptr) return false;
  if (info != nullptr) *info = found->info;
  return true;
}

bool registerWindowClass(const WindowClass& windowClass) {
  if (windowClass.className == nullptr || windowClass.className[0] == '\0') return false;
  if (windowClass.procedure == nullptr) return false;
  // A second registration of a name that differs only in case is a duplicate within the same
  // instance and is refused; the first one stays.
  if (findClass(windowClass.instance, windowClass.className) != nullptr) return false;
  if (window_backend::failsNow(WindowOperation::kRegisterClass)) return false;
  auto entry = std::make_unique<RegisteredClass>();
  entry->info = windowClass;
  entry->name = windowClass.className;
  // From here on the entry refers to its own copies, so the caller's strings need not outlive the
  // call.
  entry->info.className = entry->name.c_str();
  if (windowClass.menuName != nullptr) {
    entry->menuName = windowClass.menuName;
    entry->info.menuName = entry->menuName.c_str();
  }
  state().classes.push_back(std::move(entry));
  return true;
}

int primaryScreenWidth() { return window_backend::screenWidth(); }
int primaryScreenHeight() { return window_backend::screenHeight(); }

// Returns null on failure and leaves the reason for windowFailureReason. A success does not clear
// an earlier reason, so the reason means something only after a null result.
WindowHandle createWindow(const char* className, const char* title, InstanceHandle instance,
                          uint32_t style, int x, int y, int width, int height) {
  RegisteredClass* windowClass = findClass(instance, className);
  if (windowClass == nullptr) {
    state().windowFailure = "no window class of that name";
    return nullptr;
  }
  if (window_backend::failsNow(WindowOperation::kCreateWindow)) {
    state().windowFailure = "an injected fault";
    return nullptr;
  }
  auto* window = new NativeWindow;
  window->className = windowClass->name;
  window->title = title != nullptr ? title : "";
  window->instance = instance;
  window->style = style;
  window->x = x;
  window->y = y;
  // Only a style of exactly WS_OVERLAPPEDWINDOW has its size raised to the minimum; any other
  // style keeps the size as given.
  window->width = style == WS_OVERLAPPEDWINDOW ? std::max(width, kMinimumWindowWidth) : width;
  window->height = style == WS_OVERLAPPEDWINDOW ? std::max(height, kMinimumWindowHeight) : height;
  window->procedure = windowClass->info.procedure;
  // The record joins the live list only after the back end succeeds. Until then isWindow is false
  // for it, and a failure needs no more than the delete.
  if (std::string reason; !window_backend::createNative(*window, reason)) {
    state().windowFailure = reason;
    delete window;
    return nullptr;
  }
  state().windows.push_back(window);
  return window;
}

// The handle is only compared with the live list and never dereferenced, so a handle whose record
// has been deleted can be passed in. The other services rely on this check before they touch a
// record.
bool isWindow(WindowHandle window) {
  if (window == nullptr) return false;
  const auto& windows = state().windows;
  return std::find(windows.begin(), windows.end(), window) != windows.end();
}

void showWindow(WindowHandle window) {
  if (!isWindow(window)) return;
  window->visible = true;
  window_backend::showNative(*window);
}

// The procedure gets WM_DESTROY while the record is still live, so it can still read its user data
// or size. Only then do the input devices, the back end, the queue and the list let go of the
// window, and the record is deleted last.
bool destroyWindow(WindowHandle window) {
  if (!isWindow(window)) return false;
  if (window->destroying) return true;  // asked again from inside its own WM_DESTROY
  // Set before the procedure runs: a nested destroyWindow then returns at once instead of deleting
  // the record under the outer call.
  window->destroying = true;
  ++state().destroyedWindows;
  window->procedure(window, WM_DESTROY, 0, 0);
  inputWindowDestroyed(window);
  window_backend::destroyNative(*window);
  // This comes after WM_DESTROY so that messages posted by the procedure during it are dropped
  // too; otherwise drainMessages would call through a deleted record.
  dropMessagesOf(window);
  auto& windows = state().windows;
  // The position is looked up only now, because the procedure may have created or destroyed other
  // windows and shifted the list.
  windows.erase(std::find(windows.begin(), windows.end(), window));
  delete window;
  return true;
}

// Either output may be null. For a dead window the result is false and both outputs keep their
// values.
bool windowDrawableSize(WindowHandle window, int* width, int* height) {
  if (!isWindow(window)) return false;
  int w = 0;
  int h = 0;
  window_backend::drawableSize(*window, &w, &h);
  if (width != nullptr) *width = w;
  if (height != nullptr) *height = h;
  return true;
}

// The record's style changes, but its width and height do not; the requested size, raised to the
// minimum, goes only to the back end.
bool setWindowFullscreen(WindowHandle window, bool fullscreen, int width, int height) {
  if (!isWindow(window)) return false;
  window->style = fullscreen ? WS_POPUP : WS_OVERLAPPEDWINDOW;
  window_backend::setFullscreen(*window, fullscreen, std::max(width, kMinimumWindowWidth),
                                std::max(height, kMinimumWindowHeight));
  return true;
}

void setWindowUserData(WindowHandle window, void* data) {
  if (isWindow(window)) window->userData = data;
}

void* windowUserData(WindowHandle window) { return isWindow(window) ? window->userData : nullptr; }

MessageResult defaultWindowProcedure(WindowHandle window, uint32_t message, MessageParam wParam,
                                     MessageLong lParam) {
  if (!isWindow(window)) return 0;
  switch (message) {
    // The record is usually gone after this call, so nothing below may use window.
    case WM_CLOSE: destroyWindow(window); break;
    case WM_SYSKEYDOWN:
      // Alt+F4 is the system's close command; the window's own procedure
      // sees the WM_CLOSE first.
      if (wParam == VK_F4 && (static_cast<uint32_t>(lParam) & kKeyAltHeldBit) != 0) {
        // The procedure may destroy the window while handling this, so the record is not touched
        // afterwards.
        window->procedure(window, WM_CLOSE, 0, 0);
      }
      break;
    default: break;
  }
  return 0;
}

// Fails for a dead window or a full queue; in the second case the new message is lost and the
// queued ones stay.
bool postMessage(WindowHandle window, uint32_t message, MessageParam wParam, MessageLong lParam) {
  if (!isWindow(window)) return false;
  WindowState& s = state();
  if (s.queueCount == kQueueCapacity) return false;
  // The first free slot follows the last entry, modulo the capacity: head 1020 with 10 entries
  // gives 1030 % 1024 = 6.
  s.queue[(s.queueHead + s.queueCount) % kQueueCapacity] = QueuedMessage{window, message, wParam, lParam};
  ++s.queueCount;
  return true;
}

void drainMessages() {
  ++state().drainCalls;
  replay::notifyDrain(DrainPhase::kBefore);
  window_backend::pumpEvents();
  QueuedMessage entry;
  // The count is checked again on each round, so messages that procedures post during the drain
  // are handled in the same call.
  while (popMessage(&entry)) {
    // A null window marks an entry blanked by dropMessagesOf.
    if (entry.window == nullptr) continue;
    replay::watchMessage(entry.message, entry.wParam, entry.lParam);
    entry.window->procedure(entry.window, entry.message, entry.wParam, entry.lParam);
  }
  replay::notifyDrain(DrainPhase::kAfter);
}

// The call is counted even when it returns without waiting. A return does not promise a message,
// so the caller has to look at the queue again.
void waitMessage() {
  ++state().waitCalls;
  if (!messageQueueEmpty() || waitsReturnAtOnce()) return;
  window_backend::waitForEvent();
}

// Returns true only when the deadline passed with nothing queued and no window destroyed. The
// queue is checked before the clock, so a message present at the deadline still gives false.
bool waitMessageUntil(int64_t realDeadlineNanoseconds) {
  // A window the system destroyed meanwhile (another client destroyed its X
  // window) ends the wait as a message would: its procedure saw WM_DESTROY,
  // which is sent, never queued, and the caller must get to look.
  const uint64_t destroyedBefore = destroyedWindowCount();
  for (;;) {
    if (!messageQueueEmpty() || destroyedWindowCount() != destroyedBefore) return false;
    // The remaining time is worked out anew each round, so an early wake-up does not lengthen the
    // whole wait.
    const int64_t left = realDeadlineNanoseconds - realClockNanoseconds();
    if (left <= 0) return true;
    window_backend::waitForEventFor(left);
  }
}

// The counter starts at 0 after a reset, so the first call returns -1 and the second -2.
int hideCursor() {
  WindowState& s = state();
  ++s.hideCursorCalls;
  --s.cursorCounter;
  window_backend::cursorCounterChanged(s.cursorCounter);
  return s.cursorCounter;
}

void noteDisplayUnusable(const char* reason) { state().displayUnusable = reason != nullptr ? reason : ""; }

void showErrorBox(WindowHandle owner, const char* text, const char* caption, const char* detail) {
  if (text == nullptr) text = "";
  if (caption == nullptr) caption = "";
  std::string& unusable = state().displayUnusable;
  // With program "app", caption "Error", text "No file" and detail "a.cfg" the line reads "app:
  // Error: No file: a.cfg". The detail appears only here; the box gets just text and caption.
  std::string line = (state().errorLineProgram.empty() ? std::string() : state().errorLineProgram + ": ") + caption +
                     ": " + text + (detail == nullptr || detail[0] == '\0' ? std::string() : std::string(": ") + detail);
  // A display that cannot show the pictures would show the box wrongly, and
  // nobody could click it: its reason completes the line and no box waits.
  if (!unusable.empty()) {
    line += ": " + unusable;
    unusable.clear();
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    return;
  }
  std::fprintf(stderr, "%s\n", line.c_str());
  // Flushed before the box opens, because the box may hold the program until it is dismissed.
  std::fflush(stderr);
  window_backend::showBox(isWindow(owner) ? owner : nullptr, text, caption);
}

void setErrorLineProgram(const char* name) { state().errorLineProgram = name != nullptr ? name : ""; }

// The pointer goes into the stored string, so it holds only until the next failed createWindow or
// a reset.
const char* windowFailureReason() { return state().windowFailure.c_str(); }

// The foreground flag is updated first, even if the message is then withheld or the queue is full.
// A target that is null or dead gets no flag change and no message, but mouse motion and messages
// for every window still go through.
void applyEventAction(WindowHandle target, const EventAction& action) {
  const bool targetLive = isWindow(target);
  if (targetLive && action.foreground == EventAction::Foreground::kGained) {
    target->foreground = true;
  } else if (targetLive && action.foreground == EventAction::Foreground::kLost) {
    target->foreground = false;
    inputWindowLeftForeground(target);
  }
  if (userInputReplaced()) {
    // The foreground above is still followed; the input itself is not.
    const bool escapeDown = action.message == WM_KEYDOWN && action.wParam == VK_ESCAPE;
    const bool userInput = action.message == WM_KEYDOWN || action.message == WM_KEYUP ||
                           action.message == WM_SYSKEYDOWN || action.message == WM_SYSKEYUP ||
                           action.message == WM_ACTIVATE;
    // While input is replaced, motion, key and activation messages stop here. The Escape key-down
    // still passes, as do messages such as WM_CLOSE and WM_SIZE.
    if (action.mouseMotion || (action.post && userInput && !escapeDown)) return;
  }
  // Motion goes straight to the input devices and never enters the message queue.
  if (action.mouseMotion) addMouseMotion(action.motionX, action.motionY, action.wheel);
  if (!action.post) return;
  if (action.droppedPath != nullptr) {
    if (!targetLive) return;
    // The path is valid only during the event, so it is handed over now; the queued message does
    // not carry it.
    noteDroppedFile(action.droppedPath);
  }
  if (action.toEveryWindow) {
    // postMessage only queues and runs no procedure, so the list cannot change during this loop.
    for (NativeWindow* window : state().windows) postMessage(window, action.message, action.wParam, action.lParam);
  } else if (targetLive) {
    postMessage(target, action.message, action.wParam, action.lParam);
  }
}

}  // namespace platform
