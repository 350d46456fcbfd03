// KRVWindow: registers its class once per instance, opens the full-screen
// pop-up window, and keeps the active flag, the handle, the held keys and
// the last key-down from the messages its window procedure observes.
#include "lib/input/window.h"

#include <algorithm>
#include <iterator>

#include "lib/diag/error_sink.h"
#include "lib/platform/keymap.h"

KRVWindow::KRVWindow() { std::fill(std::begin(keyDown), std::end(keyDown), false); }

KRVWindow::~KRVWindow() { close(); }

bool KRVWindow::open(const char* title, platform::InstanceHandle instance) {
  return create(title, kClassName, instance, platform::WS_POPUP, 0, 0, platform::primaryScreenWidth(),
                platform::primaryScreenHeight());
}

bool KRVWindow::openAs(const char* title, platform::InstanceHandle instance, bool fullScreen) {
  if (fullScreen) {
    if (!open(title, instance)) return false;
  } else if (!create(title, kClassName, instance, platform::WS_OVERLAPPEDWINDOW, 0, 0, windowedWidth,
                     windowedHeight)) {
    return false;
  }
  fullscreen = fullScreen;
  return true;
}

bool KRVWindow::setFullscreen(bool on) {
  if (!platform::setWindowFullscreen(handle, on, windowedWidth, windowedHeight)) return false;
  fullscreen = on;
  return true;
}

bool KRVWindow::takeFullscreenToggle() {
  const bool toggle = fullscreenToggle;
  fullscreenToggle = false;
  return toggle;
}

bool KRVWindow::create(const char* title, const char* className, platform::InstanceHandle instance,
                       uint32_t style, int x, int y, int width, int height) {
  // A window still open would go on reporting into this object, and its
  // destruction would clear the new window's handle: it goes first.
  if (handle != nullptr) close();

  registerClass(instance);
  this->instance = instance;
  platform::WindowHandle window = platform::createWindow(className, title, instance, style, x, y, width, height);
  if (window == nullptr) {
    errorSink.report("Could not create window");
    return false;
  }
  handle = window;
  platform::showWindow(window);
  // Activation sent while showing reached only the default processing.
  active = true;
  platform::setWindowUserData(window, this);
  std::fill(std::begin(keyDown), std::end(keyDown), false);
  escapePressed = false;
  fullscreenToggle = false;
  fullscreen = style != platform::WS_OVERLAPPEDWINDOW;
  return true;
}

int32_t KRVWindow::takeKey() {
  const int32_t key = pendingKey;
  pendingKey = -1;
  return key;
}

int32_t KRVWindow::takeSystemKey() {
  const int32_t key = pendingSystemKey;
  pendingSystemKey = -1;
  return key;
}

bool KRVWindow::close() {
  if (handle != nullptr) {
    platform::destroyWindow(handle);  // the procedure sees WM_DESTROY
    handle = nullptr;
  }
  active = false;
  return true;
}

void KRVWindow::registerClass(platform::InstanceHandle instance) {
  if (platform::findWindowClass(instance, kClassName)) return;
  platform::WindowClass windowClass;
  windowClass.style = platform::CS_HREDRAW | platform::CS_VREDRAW;
  windowClass.procedure = &KRVWindow::windowProc;
  windowClass.classExtraBytes = 4;
  windowClass.windowExtraBytes = 0;
  windowClass.instance = instance;
  windowClass.icon = platform::SystemIcon::kApplication;
  windowClass.cursor = platform::SystemCursor::kArrow;
  windowClass.background = platform::StockBrush::kBlack;
  windowClass.menuName = nullptr;
  windowClass.className = kClassName;
  windowClass.smallIcon = platform::SystemIcon::kNone;
  // A failed registration shows up as a failed creation.
  platform::registerWindowClass(windowClass);
}

platform::MessageResult KRVWindow::windowProc(platform::WindowHandle window, uint32_t message,
                                              platform::MessageParam wParam, platform::MessageLong lParam) {
  auto* self = static_cast<KRVWindow*>(platform::windowUserData(window));
  if (self != nullptr) self->handleMessage(message, wParam, lParam);
  // The object only observes: every message gets its default processing.
  return platform::defaultWindowProcedure(window, message, wParam, lParam);
}

void KRVWindow::handleMessage(uint32_t message, platform::MessageParam wParam, platform::MessageLong lParam) {
  const auto bits = static_cast<uint32_t>(lParam);
  switch (message) {
    case platform::WM_ACTIVATE: active = (wParam & 0xFFFFu) != 0; break;
    case platform::WM_DESTROY:
      active = false;
      handle = nullptr;
      break;
    case platform::WM_KEYDOWN:
      pendingKey = static_cast<int32_t>(wParam);
      pendingKeyRepeated = (bits & platform::kKeyWasDownBit) != 0;
      if (wParam < 256) keyDown[wParam] = true;
      if (wParam == platform::VK_ESCAPE) escapePressed = true;
      break;
    case platform::WM_KEYUP:
      if (wParam < 256) keyDown[wParam] = false;
      break;
    case platform::WM_SYSKEYDOWN:
      if (wParam == platform::VK_RETURN && (bits & platform::kKeyAltHeldBit) != 0 &&
          (bits & platform::kKeyWasDownBit) == 0) {
        fullscreenToggle = true;
      }
      if ((bits & platform::kKeyAltHeldBit) == 0 && (bits & platform::kKeyWasDownBit) == 0 && wParam < 256) {
        pendingSystemKey = static_cast<int32_t>(wParam);
      }
      break;
    case platform::WM_SIZE:
      // The window's own size, kept for its return from full screen.
      // A desktop that ignores the window's minimum still gets it back.
      if (!fullscreen && (bits & 0xFFFFu) > 0 && (bits >> 16) > 0) {
        windowedWidth = std::max(static_cast<int32_t>(bits & 0xFFFFu), platform::kMinimumWindowWidth);
        windowedHeight = std::max(static_cast<int32_t>(bits >> 16), platform::kMinimumWindowHeight);
      }
      break;
    default: break;
  }
}
