// Where the running program's own file is, so that the layers above can find
// files installed beside it (the data folder of a relocated prefix).
#pragma once

#include <string>

namespace platform {

// The absolute path of this process's executable file, symbolic links
// resolved; empty when the system does not tell.
std::string executablePath();

}  // namespace platform
