// Writing a demo file while the walk goes on: the header first, then one
// frame at a time. After every frame the records are flushed to the system
// and the header's frame count is brought up to date, so a walk that ends in
// any way (Escape, the window closed, a signal) leaves a whole file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "lib/demo/demo_format.h"

namespace demo {

class DemoWriter {
 public:
  DemoWriter() = default;
  ~DemoWriter();
  DemoWriter(const DemoWriter&) = delete;
  DemoWriter& operator=(const DemoWriter&) = delete;

  // Creates (or replaces) the file and writes the header with no frames.
  // False after reporting "FILE: problem" to the error sink.
  bool open(const char* path, const DemoStart& start);

  // Writes the header again with this start; only before the first frame.
  bool rewriteStart(const DemoStart& start);

  // Appends one frame and its messages (messages must be ones the reader
  // accepts; a step or motion beyond the limits is held at the limit).
  // False after a report
  // when the file cannot take it; the file then stays whole up to the frame
  // before.
  bool addFrame(int64_t stepNanoseconds, int32_t mouseX, const DemoMessage* messages, size_t count);

  // Closes the file; false when the last write failed.
  bool close();

  bool isOpen() const { return file != nullptr; }
  uint32_t frameCount() const { return frames; }

 private:
  bool writeAt(long offset, const uint8_t* bytes, size_t size);

  std::FILE* file = nullptr;
  std::string path;
  uint32_t frames = 0;
  long end = 0;
  bool failed = false;
  std::vector<uint8_t> buffer;  // one frame's records; grows to the largest frame, then stays
};

// The header bytes of a demo with this start and frame count.
void encodeHeader(const DemoStart& start, uint32_t frameCount, uint8_t out[kHeaderBytes]);

}  // namespace demo
