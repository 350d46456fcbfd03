// The demo format: what the writer writes the reader reads back, the file is
// whole after every frame, and every kind of damaged or absurd file is
// refused with a line that names the file and the fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "lib/demo/demo_bytes.h"
#include "lib/demo/demo_reader.h"
#include "lib/demo/demo_writer.h"
#include "lib/diag/error_sink.h"
#include "lib/platform/headless/headless_files.h"
#include "lib/platform/i_window.h"
#include "tests/lib/image/fifo.h"
#include "tests/lib/image/temp_dir.h"

namespace {

using demo::Demo;
using demo::DemoMessage;
using demo::DemoStart;

std::vector<uint8_t> fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

DemoStart unusualStart() {
  DemoStart start;
  start.clockStart = 123456789012345;
  start.width = 1152;
  start.height = 864;
  start.mipMode = 0;
  start.bilinearMode = 3;
  start.smoothMotion = false;
  start.wallsEnabled = 0;
  start.collisionEnabled = 0;
  start.helpVisible = 1;
  start.extraBuffering = false;
  start.flipMode = true;
  return start;
}

// Three frames: two messages, none, one.
std::vector<uint8_t> sampleDemo(const fixture::TempDir& dir) {
  const std::string path = dir.file("sample.demo");
  demo::DemoWriter writer;
  EXPECT_TRUE(writer.open(path.c_str(), unusualStart()));
  const DemoMessage first[] = {{platform::WM_KEYDOWN, 38, 1}, {platform::WM_ACTIVATE, 0, 0}};
  const DemoMessage third[] = {{platform::WM_KEYUP, 38, 0xC0000001u}};
  EXPECT_TRUE(writer.addFrame(16'000'000, -7, first, 2));
  EXPECT_TRUE(writer.addFrame(0, 0, nullptr, 0));
  EXPECT_TRUE(writer.addFrame(1'000'000'000'000, 2000000, third, 1));
  EXPECT_TRUE(writer.close());
  return fileBytes(path);
}

// The names in the folder, to see that no new version was left behind.
std::vector<std::string> namesIn(const fixture::TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Clears the injected file faults however the test ends.
struct FileFaults {
  ~FileFaults() { platform::headless::clearFileFaults(); }
};

}  // namespace

TEST(DemoFile, WhatIsWrittenIsReadBack) {
  fixture::TempDir dir;
  const std::vector<uint8_t> bytes = sampleDemo(dir);
  ASSERT_EQ(bytes.size(), demo::kHeaderBytes + 6 * demo::kRecordBytes);
  Demo read;
  std::string problem;
  ASSERT_TRUE(demo::parseDemo(bytes.data(), bytes.size(), read, problem)) << problem;

  const DemoStart expected = unusualStart();
  EXPECT_EQ(read.start.clockStart, expected.clockStart);
  EXPECT_EQ(read.start.width, 1152);
  EXPECT_EQ(read.start.height, 864);
  EXPECT_EQ(read.start.mipMode, 0);
  EXPECT_EQ(read.start.bilinearMode, 3);
  EXPECT_FALSE(read.start.smoothMotion);
  EXPECT_EQ(read.start.wallsEnabled, 0);
  EXPECT_EQ(read.start.collisionEnabled, 0);
  EXPECT_EQ(read.start.helpVisible, 1);
  EXPECT_FALSE(read.start.extraBuffering);
  EXPECT_TRUE(read.start.flipMode);

  ASSERT_EQ(read.frames.size(), 3u);
  EXPECT_EQ(read.frames[0].stepNanoseconds, 16'000'000);
  EXPECT_EQ(read.frames[0].mouseX, -7);
  EXPECT_EQ(read.frames[0].messageCount, 2u);
  EXPECT_EQ(read.frames[1].messageCount, 0u);
  EXPECT_EQ(read.frames[2].stepNanoseconds, 1'000'000'000'000);
  EXPECT_EQ(read.frames[2].mouseX, 2000000);
  EXPECT_EQ(read.frames[2].firstMessage, 2u);
  ASSERT_EQ(read.messages.size(), 3u);
  EXPECT_EQ(read.messages[0].message, platform::WM_KEYDOWN);
  EXPECT_EQ(read.messages[0].wParam, 38u);
  EXPECT_EQ(read.messages[1].message, platform::WM_ACTIVATE);
  EXPECT_EQ(read.messages[2].lParam, 0xC0000001u);
}

TEST(DemoFile, IsWholeAfterEveryFrameWithoutClosing) {
  fixture::TempDir dir;
  const std::string path = dir.file("open.demo");
  demo::DemoWriter writer;
  ASSERT_TRUE(writer.open(path.c_str(), DemoStart{}));
  for (int frame = 1; frame <= 3; ++frame) {
    const DemoMessage key{platform::WM_KEYDOWN, 72, 1};
    ASSERT_TRUE(writer.addFrame(1000, frame, &key, 1));
    // Read while the writer still holds its new version, as after a kill.
    const std::vector<uint8_t> bytes = fileBytes(writer.temporaryPath());
    Demo read;
    std::string problem;
    ASSERT_TRUE(demo::parseDemo(bytes.data(), bytes.size(), read, problem)) << problem;
    EXPECT_EQ(read.frames.size(), static_cast<size_t>(frame));
  }
}

TEST(DemoFile, ValuesBeyondTheLimitsAreHeldAtThem) {
  fixture::TempDir dir;
  const std::string path = dir.file("limits.demo");
  demo::DemoWriter writer;
  ASSERT_TRUE(writer.open(path.c_str(), DemoStart{}));
  ASSERT_TRUE(writer.addFrame(-5, 5'000'000, nullptr, 0));
  ASSERT_TRUE(writer.addFrame(demo::kMaxStepNanoseconds + 1, -5'000'000, nullptr, 0));
  ASSERT_TRUE(writer.close());
  Demo read;
  ASSERT_TRUE(demo::readDemoFile(path.c_str(), read)) << errorSink.lastMessage();
  EXPECT_EQ(read.frames[0].stepNanoseconds, 0);
  EXPECT_EQ(read.frames[0].mouseX, demo::kMaxMouseMotion);
  EXPECT_EQ(read.frames[1].stepNanoseconds, demo::kMaxStepNanoseconds);
  EXPECT_EQ(read.frames[1].mouseX, -demo::kMaxMouseMotion);
}

TEST(DemoFile, AFileThatCannotBeCreatedIsReported) {
  demo::DemoWriter writer;
  EXPECT_FALSE(writer.open("/nonexistent-folder/x.demo", DemoStart{}));
  EXPECT_STREQ(errorSink.lastMessage(), "/nonexistent-folder/x.demo: cannot create the demo file: No such file or directory");
  Demo read;
  EXPECT_FALSE(demo::readDemoFile("/nonexistent-folder/x.demo", read));
  EXPECT_STREQ(errorSink.lastMessage(), "/nonexistent-folder/x.demo: cannot open the demo file: No such file or directory");
}

// Each case damages the sample file in one way.
TEST(DemoFile, DamagedAndAbsurdFilesAreRefusedWithTheirFault) {
  fixture::TempDir dir;
  const std::vector<uint8_t> good = sampleDemo(dir);
  const size_t header = demo::kHeaderBytes;
  const size_t record = demo::kRecordBytes;
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
    const char* problem;
  };
  const Case cases[] = {
      {"wrong magic", [](auto& b) { b[0] = 'X'; }, "not a demo file (wrong magic word)"},
      {"empty file", [](auto& b) { b.clear(); }, "not a demo file (wrong magic word)"},
      {"newer version", [](auto& b) { demo::writeU32(&b[8], 2); },
       "format version 2 is newer than this program's 1"},
      {"version 0", [](auto& b) { demo::writeU32(&b[8], 0); }, "bad format version 0"},
      {"header cut", [](auto& b) { b.resize(40); }, "truncated header"},
      {"record cut", [](auto& b) { b.pop_back(); }, "truncated (the last record is cut)"},
      {"last frame's message missing", [&](auto& b) { b.resize(b.size() - record); },
       "truncated (frame 2 lacks its messages)"},
      {"count too high", [](auto& b) { demo::writeU32(&b[20], 4); },
       "frame count 4 does not match the 3 frames present"},
      {"count too low", [](auto& b) { demo::writeU32(&b[20], 2); },
       "frame count 2 does not match the 3 frames present"},
      {"count beyond the file", [](auto& b) { demo::writeU32(&b[20], 7); },
       "truncated (7 frames announced, 6 records present)"},
      {"count beyond what a demo holds", [](auto& b) { demo::writeU32(&b[20], 0xFFFFFFFFu); },
       "4294967295 frames announced, more than a demo holds (8388608 records)"},
      {"negative step", [&](auto& b) { demo::writeU64(&b[header + 3 * record + 8], ~uint64_t{0}); },
       "frame 1: negative time step"},
      {"step of more than a day", [&](auto& b) { demo::writeU64(&b[header + 8], uint64_t{1} << 62); },
       "frame 0: time step longer than a day"},
      {"key code above 255", [&](auto& b) { demo::writeU32(&b[header + record + 8], 256); },
       "frame 0: key code 256 above 255"},
      {"unknown message", [&](auto& b) { demo::writeU32(&b[header + record + 4], 16); },
       "frame 0: unknown message 16"},
      {"activation state", [&](auto& b) { demo::writeU32(&b[header + 2 * record + 8], 7); },
       "frame 0: bad activation state 7"},
      {"mouse motion", [&](auto& b) { demo::writeU32(&b[header + 4], 0x80000000u); },
       "frame 0: mouse motion -2147483648 out of range"},
      {"message where a frame belongs", [&](auto& b) { b[header] = demo::kMessageRecord; },
       "frame 0: expected a frame record"},
      {"frame where a message belongs", [&](auto& b) { b[header + record] = demo::kFrameRecord; },
       "frame 0: expected a message record"},
      {"too many messages", [&](auto& b) { demo::writeU16(&b[header + 2], 1025); },
       "frame 0: 1025 messages, more than a drain delivers"},
      {"mode not one of the six", [](auto& b) { demo::writeU16(&b[32], 1000); },
       "display mode 1000x864 is not one of the six"},
      {"mip mode", [](auto& b) { b[36] = 3; }, "bad mipMode 3"},
      {"bilinear mode", [](auto& b) { b[37] = 4; }, "bad bilinearMode 4"},
      {"flip mode", [](auto& b) { b[43] = 2; }, "bad flipMode 2"},
      {"record size", [](auto& b) { demo::writeU32(&b[16], 12); }, "bad record size 12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = good;
    c.damage(bytes);
    const std::string path = dir.file("bad.demo");
    writeBytes(path, bytes);
    Demo read;
    EXPECT_FALSE(demo::readDemoFile(path.c_str(), read));
    EXPECT_EQ(std::string(errorSink.lastMessage()), path + ": " + c.problem);
  }
}

// The reader never trusts the file's size: what is not a regular file is
// refused unread (a FIFO without a writer would block the open, /dev/zero
// never ends), and absurd counts are refused from the header and the size
// before any record is read or any room is reserved for them.
TEST(DemoFile, FilesThatAreNotDemosAreRefusedBeforeTheyAreRead) {
  fixture::TempDir dir;
  const std::vector<uint8_t> good = sampleDemo(dir);
  const std::string fifo = dir.file("pipe.demo");
  ASSERT_TRUE(fixture::makeFifo(fifo));
  const std::string announcing = dir.file("announcing.demo");
  {
    std::vector<uint8_t> bytes = good;
    ASSERT_GE(bytes.size(), size_t{demo::kHeaderBytes});
    demo::writeU32(bytes.data() + demo::kFrameCountAt, demo::kMaxRecords + 1);
    writeBytes(announcing, bytes);
  }
  // A sparse file of a valid header and more records than a demo holds:
  // 128 MiB that take no room on the disk, and none in the reader.
  const std::string huge = dir.file("huge.demo");
  writeBytes(huge, std::vector<uint8_t>(good.begin(), good.begin() + demo::kHeaderBytes));
  std::filesystem::resize_file(huge, demo::kHeaderBytes + (uint64_t{demo::kMaxRecords} + 1) * demo::kRecordBytes);
  const std::string shortHeader = dir.file("short.demo");
  writeBytes(shortHeader, std::vector<uint8_t>(good.begin(), good.begin() + 20));
  struct Case {
    std::string path;
    std::string problem;
  };
  const Case cases[] = {
      {fifo, "cannot open the demo file: not a regular file"},
      {dir.path().string(), "cannot open the demo file: Is a directory"},
      {"/dev/zero", "cannot open the demo file: not a regular file"},
      {dir.file("none.demo"), "cannot open the demo file: No such file or directory"},
      {announcing, "8388609 frames announced, more than a demo holds (8388608 records)"},
      {huge, "8388609 records, more than a demo holds (8388608)"},
      {shortHeader, "truncated header"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Demo read;
    EXPECT_FALSE(demo::readDemoFile(c.path.c_str(), read));
    EXPECT_EQ(std::string(errorSink.lastMessage()), c.path + ": " + c.problem);
    EXPECT_TRUE(read.frames.empty());
    EXPECT_EQ(read.frames.capacity(), 0u) << "room was reserved for a refused demo";
  }
}

// The file keeps what it held until the new demo is closed; a demo that is
// never closed leaves it untouched, and no new version stays behind.
TEST(DemoFile, TheFileIsReplacedWholeOnlyWhenTheDemoIsClosed) {
  fixture::TempDir dir;
  const std::vector<uint8_t> old = sampleDemo(dir);
  const std::string path = dir.file("sample.demo");
  {
    demo::DemoWriter writer;
    ASSERT_TRUE(writer.open(path.c_str(), DemoStart{}));
    ASSERT_TRUE(writer.addFrame(1000, 0, nullptr, 0));
    EXPECT_EQ(fileBytes(path), old);
  }
  EXPECT_EQ(fileBytes(path), old);
  EXPECT_EQ(namesIn(dir), std::vector<std::string>{"sample.demo"});

  demo::DemoWriter writer;
  ASSERT_TRUE(writer.open(path.c_str(), DemoStart{}));
  ASSERT_TRUE(writer.addFrame(1000, 0, nullptr, 0));
  EXPECT_EQ(fileBytes(path), old);
  ASSERT_TRUE(writer.close());
  Demo read;
  ASSERT_TRUE(demo::readDemoFile(path.c_str(), read)) << errorSink.lastMessage();
  EXPECT_EQ(read.frames.size(), 1u);
  EXPECT_EQ(namesIn(dir), std::vector<std::string>{"sample.demo"});
}

// Two recordings of one file at once: each writes its own new version, and
// the one closed last is the file, whole.
TEST(DemoFile, TwoWritersOfOneFileLeaveTheLastOneWhole) {
  fixture::TempDir dir;
  const std::string path = dir.file("both.demo");
  demo::DemoWriter first;
  demo::DemoWriter second;
  ASSERT_TRUE(first.open(path.c_str(), DemoStart{}));
  ASSERT_TRUE(second.open(path.c_str(), DemoStart{}));
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(first.addFrame(1000, 1, nullptr, 0));
    ASSERT_TRUE(second.addFrame(1000, 2, nullptr, 0));
    ASSERT_TRUE(second.addFrame(1000, 2, nullptr, 0));
  }
  ASSERT_TRUE(first.close());
  ASSERT_TRUE(second.close());
  Demo read;
  ASSERT_TRUE(demo::readDemoFile(path.c_str(), read)) << errorSink.lastMessage();
  ASSERT_EQ(read.frames.size(), 10u);
  EXPECT_EQ(read.frames[0].mouseX, 2);
  EXPECT_EQ(namesIn(dir), std::vector<std::string>{"both.demo"});
}

// A disk that fills at each place of the writing: the failure names the
// file and the system's reason; the demo put in place holds every frame
// before it, whole, or (the header itself failing) the file stays as it was.
TEST(DemoFile, AFullDiskEndsTheDemoWholeAtItsLastFrame) {
  FileFaults clear;
  fixture::TempDir dir;
  const std::vector<uint8_t> old = sampleDemo(dir);
  const std::string path = dir.file("sample.demo");
  const DemoMessage key{platform::WM_KEYDOWN, 72, 1};
  struct Case {
    const char* name;
    int64_t bytesUntilFull;
    int error;
    int framesKept;  // -1: the open fails and the old file stays
    const char* reason;
  };
  // Each frame writes two records (32 bytes), then its 4-byte count.
  const int64_t header = demo::kHeaderBytes;
  const Case cases[] = {
      {"in the header", 10, ENOSPC, -1, "No space left on device"},
      {"at the first frame", header, ENOSPC, 0, "No space left on device"},
      {"inside a frame's records", header + 2 * 36 + 20, ENOSPC, 2, "No space left on device"},
      {"at a frame's count", header + 3 * 36 + 32, EIO, 3, "Input/output error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeBytes(path, old);
    platform::headless::failFileWritesAfter(c.bytesUntilFull, c.error);
    demo::DemoWriter writer;
    const bool opened = writer.open(path.c_str(), DemoStart{});
    EXPECT_EQ(opened, c.framesKept >= 0);
    if (!opened) {
      EXPECT_EQ(std::string(errorSink.lastMessage()), path + ": cannot write the demo file: " + c.reason);
      EXPECT_EQ(fileBytes(path), old);
      EXPECT_EQ(namesIn(dir), std::vector<std::string>{"sample.demo"});
      continue;
    }
    int added = 0;
    while (added < 10 && writer.addFrame(1000, added, &key, 1)) ++added;
    EXPECT_EQ(added, c.framesKept);
    EXPECT_TRUE(writer.failed());
    EXPECT_EQ(std::string(errorSink.lastMessage()), path + ": cannot write the demo file: " + c.reason +
                                                        "; the recording ends after " + std::to_string(added) +
                                                        " frames");
    EXPECT_FALSE(writer.addFrame(1000, 0, nullptr, 0)) << "a frame after the failure";
    platform::headless::clearFileFaults();
    ASSERT_TRUE(writer.close()) << errorSink.lastMessage();
    Demo read;
    ASSERT_TRUE(demo::readDemoFile(path.c_str(), read)) << errorSink.lastMessage();
    EXPECT_EQ(read.frames.size(), static_cast<size_t>(c.framesKept));
    EXPECT_EQ(namesIn(dir), std::vector<std::string>{"sample.demo"});
  }
}

TEST(DemoFile, WhatIsNotARegularFileIsNotRecordedOver) {
  fixture::TempDir dir;
  const std::string fifo = dir.file("pipe.demo");
  ASSERT_TRUE(fixture::makeFifo(fifo));
  struct Case {
    std::string path;
    const char* reason;
  };
  for (const Case& c : {Case{fifo, "not a regular file"}, Case{dir.path().string(), "Is a directory"}}) {
    demo::DemoWriter writer;
    EXPECT_FALSE(writer.open(c.path.c_str(), DemoStart{}));
    EXPECT_EQ(std::string(errorSink.lastMessage()), c.path + ": cannot create the demo file: " + c.reason);
  }
  EXPECT_EQ(namesIn(dir), std::vector<std::string>{"pipe.demo"});
}

// The layout is unchanged: the shipped walk, read and written again, gives
// the very same bytes.
TEST(DemoFile, TheShippedWalkIsWrittenBackByteForByte) {
  const std::vector<uint8_t> shipped = fileBytes(VANTOREL_WALK_DEMO);
  ASSERT_GT(shipped.size(), demo::kHeaderBytes);
  Demo walk;
  ASSERT_TRUE(demo::readDemoFile(VANTOREL_WALK_DEMO, walk)) << errorSink.lastMessage();
  fixture::TempDir dir;
  const std::string path = dir.file("again.demo");
  demo::DemoWriter writer;
  ASSERT_TRUE(writer.open(path.c_str(), walk.start));
  for (const demo::DemoFrame& frame : walk.frames) {
    ASSERT_TRUE(writer.addFrame(frame.stepNanoseconds, frame.mouseX, &walk.messages[frame.firstMessage],
                                frame.messageCount));
  }
  ASSERT_TRUE(writer.close());
  EXPECT_EQ(fileBytes(path), shipped);
}
