// Reading a demo file: every field is checked before it is used, and a
// refused file is described in one line that says which field is wrong.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "lib/demo/demo_format.h"

namespace demo {

struct Demo {
  DemoStart start;
  std::vector<DemoFrame> frames;
  std::vector<DemoMessage> messages;
  std::vector<platform::GamepadState> pads;  // the pad records, in order
  std::vector<DesktopSize> sizes;            // the size records, in order
  std::vector<DemoLevel> levels;             // the level blocks, in order (version 3)
  int32_t startLevel = -1;                   // levels[startLevel] is the one the walk starts on; -1: the built-in
};

// Decodes a whole demo from memory, of any version up to newestVersion
// (the program's own; a lower one reads as a reader of that version would,
// refusing what came after it). False with a short description of the
// first fault (no file name): wrong magic, a newer version, a count beyond
// kMaxRecords, a truncated file, a frame count that does not match, a value
// out of its range.
// A truncated file is refused, not played up to its last whole frame: the
// writer leaves a whole file after every frame, so a cut one was damaged.
bool parseDemo(const uint8_t* bytes, size_t size, Demo& demo, std::string& problem,
               uint32_t newestVersion = kDemoVersion);

// Reads and decodes the file: only a regular file, opened without waiting
// (a FIFO, a folder or a device is refused unread), its header checked
// before its records are read, and never more held than the header
// announces. False after reporting "FILE: problem" to the error sink, the
// problem with the system's reason where the system refused.
bool readDemoFile(const char* path, Demo& demo);

}  // namespace demo
