// The program's Xlib error and I/O error handlers, and the record of X
// windows that were destroyed under the program.
#include "lib/platform/sdl/x11_watch.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <array>
#include <csignal>

namespace platform::sdl {
namespace {

// The last X windows reported gone, oldest overwritten first. A handful is
// plenty: the program has one window, and SDL may replace its X window once
// when the renderer is made.
std::array<Window, 16> lostWindows{};
size_t lostNext = 0;
bool anyLost = false;
Display* connection = nullptr;
Display* countedConnection = nullptr;
unsigned long countedErrors = 0;

void noteLost(Window window) {
  // Every request on a dead window fails again: one entry each.
  for (const Window lost : lostWindows) {
    if (lost == window) return;
  }
  lostWindows[lostNext] = window;
  lostNext = (lostNext + 1) % lostWindows.size();
  anyLost = true;
}

// Xlib calls this for every error of a request and ignores what it returns.
// Errors that name a missing window mean that another client destroyed it;
// the rest are logged by nobody: they must not end the program, and are
// only counted on the connection a presenter asked for.
int onError(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow || error->error_code == BadDrawable) {
    noteLost(error->resourceid);
  } else if (display != nullptr && display == countedConnection) {
    ++countedErrors;
  }
  return 0;
}

// Xlib calls this when the connection broke and exits when it returns, so it
// must not return. Only async-signal-safe calls: write and _exit, which runs
// no destructor and no exit handler that could touch the dead connection.
int onIOError(Display* /*display*/) {
  static constexpr char kMessage[] = "Error: The connection to the display was lost\n";
  const ssize_t written = write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
  (void)written;
  _exit(1);
}

bool x11Info(SDL_Window* window, SDL_SysWMinfo& info) {
  if (window == nullptr) return false;
  SDL_VERSION(&info.version);
  return SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11;
}

}  // namespace

void watchX11() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || SDL_strcmp(driver, "x11") != 0) return;
  XSetErrorHandler(&onError);
  XSetIOErrorHandler(&onIOError);
  // A write to the connection of a server that has gone raises SIGPIPE, which
  // would end the program at once, silently and with status 141, whenever a
  // request goes out before a read sees the connection closed. Ignored, the
  // write fails and Xlib calls onIOError, which says what happened.
  std::signal(SIGPIPE, SIG_IGN);
  // The destruction of a window reaches the drain only as a window-manager
  // event.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void noteX11Event(const SDL_Event& event) {
  if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr) return;
  if (event.syswm.msg->subsystem != SDL_SYSWM_X11) return;
  const XEvent& xevent = event.syswm.msg->msg.x11.event;
  if (xevent.type == DestroyNotify) noteLost(xevent.xdestroywindow.window);
}

bool x11WindowIdLost(unsigned long window) {
  if (!anyLost || window == 0) return false;
  for (const Window lost : lostWindows) {
    if (lost == window) return true;
  }
  return false;
}

bool x11WindowLost(SDL_Window* window) {
  if (!anyLost) return false;
  SDL_SysWMinfo info;
  if (!x11Info(window, info)) return false;
  return x11WindowIdLost(info.info.x11.window);
}

void watchX11Window(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (x11Info(window, info)) connection = info.info.x11.display;
}

int x11WindowDepth(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!x11Info(window, info)) return 0;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) == 0) return 0;
  return attributes.depth;
}

void countX11ErrorsOf(void* display) {
  countedConnection = static_cast<Display*>(display);
  countedErrors = 0;
}

unsigned long x11CountedErrors() { return countedErrors; }

void flushX11() {
  if (connection != nullptr) XSync(connection, False);
  connection = nullptr;
}

}  // namespace platform::sdl
