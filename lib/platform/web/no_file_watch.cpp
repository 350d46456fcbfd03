// The page's memory file system sends no file events: the two inotify calls
// the file watch makes answer ENOSYS, so that a watch says it cannot be
// made and the walk goes on without it. Files dropped on the page reach the
// dropped-file queue through vantorelDropFile.
#include <emscripten.h>

#include <cerrno>
#include <cstdint>

#include "lib/platform/i_file_events.h"

extern "C" {

int inotify_init1(int /*flags*/) {
  errno = ENOSYS;
  return -1;
}

int inotify_add_watch(int /*descriptor*/, const char* /*path*/, uint32_t /*mask*/) {
  errno = ENOSYS;
  return -1;
}

// The page's script wrote a dropped file into the memory file system.
EMSCRIPTEN_KEEPALIVE void vantorelDropFile(const char* path) { platform::noteDroppedFile(path); }

}  // extern "C"
