// Running a tool of the build from a test: its exit status and what it
// printed on stdout.
#pragma once

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/lib/image/temp_dir.h"

namespace fixture {

struct ToolResult {
  int status = -1;
  std::string output;
};

inline std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Runs "tool arguments" with stdout caught in a file of dir.
inline ToolResult runTool(const std::string& tool, const std::string& arguments, const TempDir& dir) {
  const std::string outputFile = dir.file("tool-output.txt");
  const int raw = std::system((quoted(tool) + " " + arguments + " >" + quoted(outputFile) + " 2>/dev/null").c_str());
  ToolResult result;
  // std::system gives the wait status; the exit code is its second byte.
  result.status = raw == -1 ? -1 : (raw >> 8) & 0xFF;
  std::ifstream stream(outputFile);
  result.output.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
  return result;
}

}  // namespace fixture
