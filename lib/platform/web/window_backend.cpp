// The web window back end: the page's canvas is the one screen, and every
// window record draws into it. Full screen goes through the browser's
// Fullscreen API; the drawable size is the canvas element's size in device
// pixels. Waiting never blocks: the page's main loop returns to the browser
// once per animation frame, and the browser gathers the events meanwhile.
// An error box is a line in the page over the canvas.
#include <emscripten.h>

#include <string>

#include "lib/platform/web/page.h"
#include "lib/platform/window_core.h"
#include "lib/platform/window_events.h"

namespace platform {
namespace {

void deliver(const PlatformEvent& event) { applyEventAction(newestWindow(), translateEvent(event)); }

}  // namespace

namespace window_backend {

bool failsNow(WindowOperation /*operation*/) { return false; }

int screenWidth() {
  int width = 0;
  int height = 0;
  web::canvasDeviceSize(&width, &height);
  return width;
}

int screenHeight() {
  int width = 0;
  int height = 0;
  web::canvasDeviceSize(&width, &height);
  return height;
}

bool createNative(NativeWindow& /*window*/, std::string& /*reason*/) {
  web::startPageEvents();
  return true;
}

void drawableSize(const NativeWindow& /*window*/, int* width, int* height) { web::canvasDeviceSize(width, height); }

void setFullscreen(NativeWindow& /*window*/, bool fullscreen, int /*width*/, int /*height*/) {
  web::requestFullscreen(fullscreen);
}

void showNative(NativeWindow& window) {
  // The page is in front whenever the program runs: the window is active
  // at once, as a real window shown in the foreground.
  web::walkShown();
  if (!window.foreground) {
    PlatformEvent event;
    event.kind = PlatformEvent::Kind::kFocusGained;
    applyEventAction(&window, translateEvent(event));
  }
}

void destroyNative(NativeWindow& /*window*/) {}

void pumpEvents() { web::takePageEvents(deliver); }

void waitForEvent() {}

void waitForEventFor(int64_t /*nanoseconds*/) {}

void cursorCounterChanged(int /*counter*/) {}

void showBox(WindowHandle /*owner*/, const char* text, const char* caption) {
  EM_ASM(
      {
        var line = UTF8ToString($1) + ': ' + UTF8ToString($0);
        if (Module['walkError']) Module['walkError'](line);
      },
      text, caption);
}

}  // namespace window_backend
}  // namespace platform
