// The executable on Linux: its path is the target of the /proc/self/exe
// link; a sibling program starts with execv from the same folder.
#include "lib/platform/i_executable.h"

#include <unistd.h>

#include <vector>

namespace platform {

std::string executablePath() {
  // readlink does not say whether it had to cut the name short, so the buffer
  // grows until the answer leaves room to spare.
  std::vector<char> buffer(256);
  while (buffer.size() <= 65536) {
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return std::string();
    if (static_cast<size_t>(length) < buffer.size()) return std::string(buffer.data(), static_cast<size_t>(length));
    buffer.resize(buffer.size() * 2);
  }
  return std::string();
}

bool runSiblingProgram(const char* name, char* const argv[]) {
  std::string path = executablePath();
  if (path.empty()) return false;
  const size_t slash = path.rfind('/');
  path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + name;
  execv(path.c_str(), argv);
  return false;
}

}  // namespace platform
