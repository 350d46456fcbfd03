// Writing a demo file while the walk goes on: the header first, then one
// frame at a time, into a new version of the file beside it (the file itself
// stays as it was). After every frame the records are handed to the system
// and the header's frame count is brought up to date, so the new version is
// whole after each one. Closing puts it in the file's place whole; a write
// that fails cuts it back to its last whole frame and ends the recording.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "lib/demo/demo_format.h"
#include "lib/platform/i_file_write.h"

namespace demo {

class DemoWriter {
 public:
  DemoWriter() = default;
  ~DemoWriter();  // a demo not closed is discarded: the file stays as it was
  DemoWriter(const DemoWriter&) = delete;
  DemoWriter& operator=(const DemoWriter&) = delete;

  // Starts the new version of the file and writes the header with no
  // frames, in the start's format version (a new recording: the current
  // one; a demo rewritten: the one it was read in). False after reporting
  // "FILE: problem: reason" to the error sink; the file is not touched then.
  // A start the reader would refuse (controls out of range, a display mode
  // it does not hold, a version 1 start with controls other than the
  // defaults or in the desktop mode) is refused here.
  // In version 3 the walk may start on a level of its own (none: the
  // built-in one), written after the header.
  bool open(const char* path, const DemoStart& start, const DemoLevel* startLevel = nullptr);

  // Writes the header again with this start (of the same version) and the
  // start level; only before the first frame.
  bool rewriteStart(const DemoStart& start, const DemoLevel* startLevel = nullptr);

  // Appends one frame, the pad state its pass read, the size the desktop
  // mode took last (0 x 0 while it took none) and its messages (messages
  // must be ones the reader accepts; a step or motion beyond the limits is
  // held at the limit). The pad state is written only when it differs from
  // the frame before (at rest before the first), its presses whenever there
  // are any, the size only when it differs from the one taken before (the
  // start's, in the desktop mode); a version 1 demo takes a pad at rest and
  // no size only, a version 2 demo no presses.
  // False after a report when the file cannot take it (its system's reason,
  // a size out of range, or a demo full at kMaxRecords); the demo then ends
  // whole at the frame before, and every later frame is refused without a
  // report.
  // A level (version 3 only) is one the pass put in place.
  bool addFrame(int64_t stepNanoseconds, int32_t mouseX, const DemoMessage* messages, size_t count,
                const platform::GamepadState& pad = {}, const DesktopSize& desktopSize = {},
                const DemoLevel* level = nullptr);

  // Puts the demo in the file's place: every frame added before a failure
  // (failed() tells whether there was one). False after a report when that
  // is not possible; the file then stays as it was.
  bool close();

  // Forgets the demo; the file stays as it was.
  void discard();

  bool isOpen() const { return file.isOpen(); }
  // A frame was refused (its report is in the error sink).
  bool failed() const { return writeFailed; }
  uint32_t frameCount() const { return frames; }
  // Where the demo is written until it is closed.
  const std::string& temporaryPath() const { return file.temporaryPath(); }

 private:
  bool writeAt(int64_t offset, const uint8_t* bytes, size_t size);
  bool writeStart(const DemoStart& start, const DemoLevel* startLevel);
  bool fail(const char* what);

  platform::NewFileVersion file;
  std::string path;
  uint32_t frames = 0;
  uint32_t version = kDemoVersion;
  platform::GamepadState lastPad;  // the pad as of the last frame written, without presses
  DesktopSize lastSize;            // the desktop size as of the last frame written
  uint64_t records = 0;
  int64_t end = 0;  // the size of the demo up to its last whole frame
  bool writeFailed = false;
  bool damaged = false;  // a failed write could not be cut back off
  std::vector<uint8_t> buffer;  // one frame's records; grows to the largest frame, then stays
};

// The header bytes of a demo with this start and frame count: the first
// headerBytesOf(start.version) bytes of out.
void encodeHeader(const DemoStart& start, uint32_t frameCount, uint8_t out[kHeaderBytes]);

}  // namespace demo
