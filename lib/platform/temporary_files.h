// The temporary files of the file-writing service (i_file_write.h), seam-
// internal: each is named
//   NAME.tmp-PID-SEED-COUNTER
// beside the file NAME it stands for. The process id tells a later save
// whether the writer still runs; the seed (random, once per process) and the
// counter (atomic, shared by all threads) keep two writers of one process,
// or a process with a recycled id, from ever choosing the same name.
#pragma once

#include <string>

namespace platform {

// Creates a new temporary file for path exclusively (never through a
// symbolic link), with mode; its descriptor, or -1 with errno. temporary
// receives its name.
int createTemporary(const std::string& path, unsigned mode, std::string& temporary);

// Removes the temporary files in folder whose writer no longer runs: named
// as above, regular files of this user, with a process id that is not this
// process's and that the system says no process has. A file of a running
// process, of another user, or of any other name is never touched.
void removeStaleTemporaries(const std::string& folder);

}  // namespace platform
