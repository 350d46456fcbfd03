// SIGHUP passed on as SIGTERM. raise() is async-signal-safe, and SDL's own
// SIGTERM handler turns the signal into its quit event; where that handler
// is not installed SIGTERM ends the program as it would have.
#include "lib/platform/sdl/hang_up.h"

#include <signal.h>

namespace platform::sdl {
namespace {

void onHangUp(int /*signal*/) { raise(SIGTERM); }

}  // namespace

void endOnHangUp() {
  struct sigaction current {};
  if (sigaction(SIGHUP, nullptr, &current) != 0) return;
  if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) return;  // ignored or taken
  struct sigaction passOn {};
  passOn.sa_handler = &onHangUp;
  sigemptyset(&passOn.sa_mask);
  passOn.sa_flags = SA_RESTART;
  sigaction(SIGHUP, &passOn, nullptr);
}

}  // namespace platform::sdl
