// The demo format: what the writer writes the reader reads back, the file is
// whole after every frame, and every kind of damaged or absurd file is
// refused with a line that names the file and the fault.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "lib/demo/demo_bytes.h"
#include "lib/demo/demo_reader.h"
#include "lib/demo/demo_writer.h"
#include "lib/diag/error_sink.h"
#include "lib/platform/i_window.h"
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
