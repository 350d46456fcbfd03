// A closed terminal (SIGHUP) ends the walk as SIGTERM does: through SDL's
// quit event, so that the walk ends normally and keeps its settings.
// Seam-internal: only lib/platform/sdl includes this.
#pragma once

namespace platform::sdl {

// Once SDL's video (and with it SDL's SIGTERM and SIGINT handlers) runs:
// SIGHUP is passed on as SIGTERM. A SIGHUP the program was started with
// ignored (nohup) stays ignored.
void endOnHangUp();

}  // namespace platform::sdl
