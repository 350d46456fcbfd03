// The fuzz target of the level reader: any bytes are either refused with one
// fault line "fuzz.level:LINE:COLUMN: what", or read into a level that keeps
// every promise the walk relies on: sides 3 to 1024, a grid of exactly those
// cells, every border cell a wall, the start standing free, a texture for
// every wall code. Anything else aborts so that the fuzzer notices. Built
// with libFuzzer by run_level_fuzz.sh, and linked into the replay driver that
// the ordinary test build runs over the saved level corpus.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "world/level_file.h"

namespace {

void fail(const char* what) {
  std::fprintf(stderr, "level fuzz target: %s\n", what);
  std::abort();
}

void check(const level::Level& read, size_t size) {
  if (read.width < level::kMinSide || read.width > level::kMaxSide || read.height < level::kMinSide ||
      read.height > level::kMaxSide) {
    fail("sides out of range");
  }
  const size_t w = static_cast<size_t>(read.width);
  const size_t h = static_cast<size_t>(read.height);
  if (read.cells.size() != w * h) fail("cells do not fit the sides");
  bool used[256] = {};
  for (size_t r = 0; r < h; ++r) {
    for (size_t c = 0; c < w; ++c) {
      const char cell = read.cells[r * w + c];
      const unsigned char u = static_cast<unsigned char>(cell);
      if (cell != ' ' && (u <= 0x20 || u >= 0x7F || cell == '#' || cell == '.')) fail("a cell of no code");
      used[u] = true;
      if ((r == 0 || r == h - 1 || c == 0 || c == w - 1) && cell == ' ') fail("an open border cell");
    }
  }
  if (!level::standsFree(read.cells.data(), read.width, read.height, 1024.0f, read.startX, read.startY)) {
    fail("a start that does not stand free");
  }
  bool dressed[256] = {};
  int floors = 0;
  for (const level::TextureName& texture : read.textures) {
    if (texture.file.empty()) fail("a texture without a name");
    if (texture.code == 0) ++floors;
    dressed[static_cast<unsigned char>(texture.code)] = true;
  }
  if (floors != 1) fail("not one floor texture");
  for (int code = 0x21; code < 0x7F; ++code) {
    if (used[code] && !dressed[code]) fail("a wall code without a texture");
  }
  if (read.source.size() != size) fail("the source is not the text read");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  level::Level read;
  std::string fault;
  if (level::parseLevel(reinterpret_cast<const char*>(data), size, "fuzz.level", read, fault)) {
    check(read, size);
    return 0;
  }
  // One line, with its place: the name, a line and a column of at least 1.
  if (fault.empty() || fault.find('\n') != std::string::npos || fault.compare(0, 11, "fuzz.level:") != 0) {
    fail("a fault that is not one line starting with the file name");
  }
  int line = 0;
  int column = 0;
  if (std::sscanf(fault.c_str() + 11, "%d:%d: ", &line, &column) != 2 || line < 1 || column < 1) {
    fail("a fault without its line and column");
  }
  return 0;
}
