// The page's input: keyboard events by their physical key
// (KeyboardEvent.code, turned into the USB HID usage the seam names keys
// by), mouse motion while the pointer is locked, the lock itself (a click on
// the canvas takes it; losing it, as Escape does, pauses the walk until the
// next click), and the page hidden or shown. The callbacks only record
// events; the window back end's drain delivers them.
#include <emscripten/html5.h>

#include <array>
#include <cstring>

#include "lib/platform/web/page.h"

namespace platform::web {
namespace {

// More events than one frame ever sees; beyond it the newest are dropped.
constexpr size_t kMaxEvents = 512;

struct PageEvents {
  bool started = false;
  bool locked = false;
  bool paused = false;  // the lock was lost: the walk waits for a click
  std::array<PlatformEvent, kMaxEvents> events;
  size_t count = 0;
};

PageEvents page;

void record(const PlatformEvent& event) {
  if (page.count < kMaxEvents) page.events[page.count++] = event;
}

struct CodeUsage {
  const char* code;
  int usage;
};

// KeyboardEvent.code names to USB HID keyboard usages; letters, digits and
// function keys are worked out in usageOfCode.
constexpr CodeUsage kCodes[] = {
    {"Enter", 40},        {"Escape", 41},        {"Backspace", 42},     {"Tab", 43},
    {"Space", 44},        {"Minus", 45},         {"Equal", 46},         {"BracketLeft", 47},
    {"BracketRight", 48}, {"Backslash", 49},     {"Semicolon", 51},     {"Quote", 52},
    {"Backquote", 53},    {"Comma", 54},         {"Period", 55},        {"Slash", 56},
    {"CapsLock", 57},     {"PrintScreen", 70},   {"ScrollLock", 71},    {"Pause", 72},
    {"Insert", 73},       {"Home", 74},          {"PageUp", 75},        {"Delete", 76},
    {"End", 77},          {"PageDown", 78},      {"ArrowRight", 79},    {"ArrowLeft", 80},
    {"ArrowDown", 81},    {"ArrowUp", 82},       {"NumLock", 83},       {"NumpadDivide", 84},
    {"NumpadMultiply", 85}, {"NumpadSubtract", 86}, {"NumpadAdd", 87},  {"NumpadEnter", 88},
    {"NumpadDecimal", 99}, {"IntlBackslash", 100}, {"ContextMenu", 101}, {"NumpadEqual", 103},
    {"ControlLeft", 224}, {"ShiftLeft", 225},    {"AltLeft", 226},      {"MetaLeft", 227},
    {"ControlRight", 228}, {"ShiftRight", 229},  {"AltRight", 230},     {"MetaRight", 231},
};

bool startsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// The usage of a number written after a prefix ("F7" -> 7), or 0.
int numberAfter(const char* text, size_t prefixLength) {
  const char* digits = text + prefixLength;
  if (digits[0] < '0' || digits[0] > '9') return -1;
  int value = 0;
  for (const char* at = digits; *at != '\0'; ++at) {
    if (*at < '0' || *at > '9' || value > 100) return -1;
    value = value * 10 + (*at - '0');
  }
  return value;
}

int usageOfCode(const char* code) {
  if (startsWith(code, "Key") && code[3] >= 'A' && code[3] <= 'Z' && code[4] == '\0') return 4 + (code[3] - 'A');
  if (startsWith(code, "Digit") && code[5] >= '0' && code[5] <= '9' && code[6] == '\0')
    return code[5] == '0' ? 39 : 30 + (code[5] - '1');
  if (startsWith(code, "Numpad")) {
    const int digit = numberAfter(code, 6);
    if (digit == 0) return 98;
    if (digit >= 1 && digit <= 9) return 89 + (digit - 1);
  }
  if (code[0] == 'F') {
    const int number = numberAfter(code, 1);
    if (number >= 1 && number <= 12) return 58 + (number - 1);
    if (number >= 13 && number <= 24) return 104 + (number - 13);
  }
  for (const CodeUsage& entry : kCodes) {
    if (std::strcmp(entry.code, code) == 0) return entry.usage;
  }
  return 0;
}

// What the layout prints on the key, as the seam wants it: a Latin letter as
// its lower-case code, anything else 0 (the key is then named by its place).
int32_t layoutSymbol(const char* key) {
  if (key[0] != '\0' && key[1] == '\0') {
    const char c = key[0];
    if (c >= 'a' && c <= 'z') return c;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 'a';
  }
  return 0;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* event, void* /*data*/) {
  const int usage = usageOfCode(event->code);
  if (usage == 0) return EM_FALSE;
  PlatformEvent out;
  out.kind = type == EMSCRIPTEN_EVENT_KEYDOWN ? PlatformEvent::Kind::kKeyDown : PlatformEvent::Kind::kKeyUp;
  out.scancode = usage;
  out.keycode = layoutSymbol(event->key);
  out.repeat = event->repeat != 0;
  out.altHeld = event->altKey != 0;
  out.numLock = true;
  record(out);
  return EM_TRUE;  // no scrolling, no browser shortcut
}

EM_BOOL onMouseMove(int /*type*/, const EmscriptenMouseEvent* event, void* /*data*/) {
  if (!page.locked) return EM_FALSE;
  PlatformEvent out;
  out.kind = PlatformEvent::Kind::kMouseMotion;
  out.motionX = static_cast<int32_t>(event->movementX);
  out.motionY = static_cast<int32_t>(event->movementY);
  record(out);
  return EM_TRUE;
}

EM_BOOL onWheel(int /*type*/, const EmscriptenWheelEvent* event, void* /*data*/) {
  if (!page.locked) return EM_FALSE;
  PlatformEvent out;
  out.kind = PlatformEvent::Kind::kMouseMotion;
  // Away from the user is positive; the browser gives it negative.
  out.wheel = event->deltaY < 0 ? 120 : (event->deltaY > 0 ? -120 : 0);
  record(out);
  return EM_TRUE;
}

EM_BOOL onMouseDown(int /*type*/, const EmscriptenMouseEvent* /*event*/, void* /*data*/) {
  if (!page.locked) emscripten_request_pointerlock(kCanvas, EM_TRUE);
  return EM_FALSE;
}

// The page tells its own overlay line what the walk is doing.
void showPaused(bool paused) {
  EM_ASM({ if (Module['walkPaused']) Module['walkPaused']($0 != 0); }, paused ? 1 : 0);
}

EM_BOOL onPointerLock(int /*type*/, const EmscriptenPointerlockChangeEvent* event, void* /*data*/) {
  page.locked = event->isActive != 0;
  PlatformEvent out;
  if (page.locked && page.paused) {
    page.paused = false;
    out.kind = PlatformEvent::Kind::kFocusGained;
    record(out);
  } else if (!page.locked && !page.paused) {
    page.paused = true;
    out.kind = PlatformEvent::Kind::kFocusLost;
    record(out);
  }
  showPaused(page.paused);
  return EM_FALSE;
}

EM_BOOL onVisibility(int /*type*/, const EmscriptenVisibilityChangeEvent* event, void* /*data*/) {
  PlatformEvent out;
  const bool shown = event->hidden == 0;
  if (!shown && !page.paused) {
    page.paused = true;
    out.kind = PlatformEvent::Kind::kFocusLost;
    record(out);
    showPaused(true);
  }
  return EM_FALSE;
}

}  // namespace

void startPageEvents() {
  if (page.started) return;
  page.started = true;
  const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
  emscripten_set_keydown_callback(window, nullptr, EM_TRUE, onKey);
  emscripten_set_keyup_callback(window, nullptr, EM_TRUE, onKey);
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, onMouseMove);
  emscripten_set_wheel_callback(kCanvas, nullptr, EM_TRUE, onWheel);
  emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, onMouseDown);
  emscripten_set_pointerlockchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, onPointerLock);
  emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, onVisibility);
}

void takePageEvents(void (*deliver)(const PlatformEvent& event)) {
  // A delivery may not record (the callbacks run between frames), so the
  // buffer is read to its end as it stands.
  for (size_t i = 0; i < page.count; ++i) deliver(page.events[i]);
  page.count = 0;
}

void canvasDeviceSize(int* width, int* height) {
  double cssWidth = 0;
  double cssHeight = 0;
  emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
  const double ratio = emscripten_get_device_pixel_ratio();
  *width = static_cast<int>(cssWidth * ratio + 0.5);
  *height = static_cast<int>(cssHeight * ratio + 0.5);
  if (*width < 1) *width = 1;
  if (*height < 1) *height = 1;
}

void walkShown() {
  page.paused = false;
  showPaused(false);
}

bool pointerLocked() { return page.locked; }

void requestFullscreen(bool on) {
  if (on) {
    emscripten_request_fullscreen(kCanvas, EM_TRUE);
  } else {
    emscripten_exit_fullscreen();
  }
}

}  // namespace platform::web
