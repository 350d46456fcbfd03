// Making a named pipe (FIFO) for a test. Tests include no system headers,
// so the pipe is made by the mkfifo command.
#pragma once

#include <cstdlib>
#include <string>

namespace fixture {

// True when a FIFO now exists at path.
inline bool makeFifo(const std::string& path) {
  std::string quoted = "'";
  for (char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  quoted += "'";
  return std::system(("mkfifo " + quoted).c_str()) == 0;
}

}  // namespace fixture
