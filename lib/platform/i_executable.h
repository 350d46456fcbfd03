// The running program's own executable: where its file is, so that the
// layers above can find files installed beside it (the data folder of a
// relocated prefix), and the start of a sibling program from the same
// folder in this one's place.
#pragma once

#include <string>

namespace platform {

// The absolute path of this process's executable file, symbolic links
// resolved; empty when the system does not tell.
std::string executablePath();

// Replaces this process with the program called name in the folder of this
// program's own executable, with these arguments (argv[0] included, ended by
// a null pointer). Returns only when that fails: false.
bool runSiblingProgram(const char* name, char* const argv[]);

}  // namespace platform
