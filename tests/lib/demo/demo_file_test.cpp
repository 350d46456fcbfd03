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
#include "lib/platform/testing/file_faults.h"
#include "lib/platform/i_window.h"
#include "lib/walk/actions.h"
#include "tests/lib/image/fifo.h"
#include "tests/lib/image/temp_dir.h"

namespace {

using demo::Demo;
using demo::DemoMessage;
using demo::DemoStart;

// Records demos with demo::DemoWriter, reads them back with demo::parseDemo or demo::readDemoFile,
// and compares either the values or the exact fault text. Helpers build small recordings in a
// temporary folder and hand back their bytes; the damage tests change a copy of those bytes at
// computed offsets and expect a refusal. parseDemo reports through its problem string, while the
// writer and readDemoFile report through the shared errorSink with the path in front, so its last
// message has to be checked before another call reports. A writer is used in the order open,
// addFrame, close, and the file takes its final name at close.
std::vector<uint8_t> fileBytes(const std::string& path) {
  // A file that cannot be opened gives an empty vector and no error, because the stream iterator
  // is at its end at once. Tests that index into the result check its size first.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  // Opening for output truncates, so a shorter file written over a longer one keeps none of the
  // old tail; the damage loops rely on this when they reuse bad.demo. The stream is closed on
  // return, before the reader opens the file.
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

DemoStart unusualStart() {
  DemoStart start;
  // Too large for 32 bits, so a clock start cut to half its width would not compare equal.
  start.clockStart = 123456789012345;
  // 1152x864 has to be one of the six display modes, since the start is not in the desktop mode
  // and the writer refuses other sizes. Keys, sensitivity and dead zone are left alone because
  // format version 1 can hold only their defaults.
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

// Three frames: two messages, none, one; in the format version given.
std::vector<uint8_t> sampleDemo(const fixture::TempDir& dir, uint32_t version = demo::kDemoVersion) {
  const std::string path = dir.file("sample.demo");
  demo::DemoWriter writer;
  DemoStart start = unusualStart();
  start.version = version;
  // EXPECT and not ASSERT throughout the helpers that return bytes: a failing ASSERT returns
  // without a value, which does not compile in a function with a result.
  EXPECT_TRUE(writer.open(path.c_str(), start));
  // The records lie in the order frame 0, its two messages, frame 1, frame 2, its message. The
  // damage tests count on that order: frame 1 is record 3, at header + 48 with 16-byte records. A
  // message added here moves their offsets.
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
  ~FileFaults() { platform::faults::clear(); }
};

}  // namespace

TEST(DemoFile, WhatIsWrittenIsReadBack) {
  fixture::TempDir dir;
  const std::vector<uint8_t> bytes = sampleDemo(dir);
  // Three frame records and three message records of 16 bytes behind the header.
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
  // Messages of the whole demo lie in one vector and a frame holds its first index and a count.
  // Frame 0 owns indexes 0 and 1, frame 1 owns none, so frame 2 begins at 2.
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
  // A frame's records are written first and the frame count in the header after them. The reader
  // refuses a count that differs from the frames present, so a successful parse in each round
  // shows that both had reached the file before addFrame returned.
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
  // Time steps and mouse motion out of range are clamped and the recording goes on, unlike a pad
  // state or desktop size the format cannot hold, which ends it. Here -5 becomes 0 and 5000000
  // becomes kMaxMouseMotion. The 2000000 in sampleDemo passes unchanged, so the limit lies between
  // those two.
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
  // The message names the path the caller gave, not the writer's temporary one, followed by the
  // system's text for the error.
  EXPECT_STREQ(errorSink.lastMessage(), "/nonexistent-folder/x.demo: cannot create the demo file: No such file or directory");
  Demo read;
  EXPECT_FALSE(demo::readDemoFile("/nonexistent-folder/x.demo", read));
  EXPECT_STREQ(errorSink.lastMessage(), "/nonexistent-folder/x.demo: cannot open the demo file: No such file or directory");
}

// Each case damages the sample file in one way, in each format version.
TEST(DemoFile, DamagedAndAbsurdFilesAreRefusedWithTheirFault) {
  fixture::TempDir dir;
  for (uint32_t version : {1u, 2u}) {
    SCOPED_TRACE("version " + std::to_string(version));
    const std::vector<uint8_t> good = sampleDemo(dir, version);
    // Version 1 has a header of 64 bytes and version 2 one of 128, so places inside records are
    // counted from this value. The header fields damaged below by plain offsets lie within the
    // first 64 bytes, at the same place in both versions.
    const size_t header = demo::headerBytesOf(version);
    const size_t record = demo::kRecordBytes;
    const std::string newer = std::to_string(demo::kDemoVersion + 1);
    // The damage function edits a fresh copy of the good bytes in place. The problem is the text
    // without the path, which the loop puts in front.
    struct Case {
      const char* name;
      std::function<void(std::vector<uint8_t>&)> damage;
      std::string problem;
    };
    // In a frame record the flags lie at byte 1, the message count at 2, the mouse motion at 4 and
    // the time step at 8; in a message record the message lies at 4 and its key or state at 8.
    // Frame 1 is record 3, so in version 2 its time step is at 128 + 48 + 8 = 184. A case should
    // break one rule alone, because the reader stops at the first fault it meets.
    const Case cases[] = {
        {"wrong magic", [](auto& b) { b[0] = 'X'; }, "not a demo file (wrong magic word)"},
        {"empty file", [](auto& b) { b.clear(); }, "not a demo file (wrong magic word)"},
        {"newer version", [](auto& b) { demo::writeU32(&b[8], demo::kDemoVersion + 1); },
         "format version " + newer + " is newer than this program's " + std::to_string(demo::kDemoVersion)},
        {"version 0", [](auto& b) { demo::writeU32(&b[8], 0); }, "bad format version 0"},
        {"header cut", [](auto& b) { b.resize(40); }, "truncated header"},
        {"header of the other version", [&](auto& b) { demo::writeU32(&b[12], version == 1 ? 128 : 64); },
         version == 1 ? "bad header size 128" : "bad header size 64"},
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
}

// The reader never trusts the file's size: what is not a regular file is
// refused unread (a FIFO without a writer would block the open, /dev/zero
// never ends), and absurd counts are refused from the header and the size
// before any record is read or any room is reserved for them.
TEST(DemoFile, FilesThatAreNotDemosAreRefusedBeforeTheyAreRead) {
  fixture::TempDir dir;
  const std::vector<uint8_t> good = sampleDemo(dir);
  const std::string fifo = dir.file("pipe.demo");
  // Nothing opens the other end of this FIFO, so a reader that opened it in blocking mode would
  // hang the test instead of failing it.
  ASSERT_TRUE(fixture::makeFifo(fifo));
  const std::string announcing = dir.file("announcing.demo");
  {
    std::vector<uint8_t> bytes = good;
    ASSERT_GE(bytes.size(), size_t{demo::kHeaderBytes});
    // One above the limit of 8388608 frames. The limit has to be tested before the count is
    // compared with the records present, or the answer would be the truncation message that a
    // count of 7 gets in the test above.
    demo::writeU32(bytes.data() + demo::kFrameCountAt, demo::kMaxRecords + 1);
    writeBytes(announcing, bytes);
  }
  // A sparse file of a valid header and more records than a demo holds:
  // 128 MiB that take no room on the disk, and none in the reader.
  const std::string huge = dir.file("huge.demo");
  writeBytes(huge, std::vector<uint8_t>(good.begin(), good.begin() + demo::kHeaderBytes));
  // Extends the bare header to 128 + 8388609 * 16 = 134217872 bytes. The added part reads as
  // zeros, so the expected message about the number of records can only come from the size, not
  // from a record's content.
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
    // The capacity is checked because a vector that had reserved room and was never filled would
    // still be empty.
    EXPECT_EQ(read.frames.capacity(), 0u) << "room was reserved for a refused demo";
  }
}

// The file keeps what it held until the new demo is closed; a demo that is
// never closed leaves it untouched, and no new version stays behind.
TEST(DemoFile, TheFileIsReplacedWholeOnlyWhenTheDemoIsClosed) {
  fixture::TempDir dir;
  // sampleDemo writes its file under the name sample.demo, so the path opened below already holds
  // a complete demo.
  const std::vector<uint8_t> old = sampleDemo(dir);
  const std::string path = dir.file("sample.demo");
  {
    // This writer goes out of scope without close(). Its destructor has to remove the new version,
    // which the list of names after the block checks.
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
  // The two recordings differ in length and in mouse motion, 5 frames of 1 against 10 frames of 2,
  // so the result shows whose frames the file holds. Frames from both in one file would upset the
  // count.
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
  // bytesUntilFull is the number of bytes that may still be written once the fault is set, the
  // header included. framesKept is both the number of addFrame calls that succeed and the number
  // of frames read back.
  struct Case {
    const char* name;
    int64_t bytesUntilFull;
    int error;
    int framesKept;  // -1: the open fails and the old file stays
    const char* reason;
  };
  // Each frame writes two records (32 bytes), then its 4-byte count.
  const int64_t header = demo::kHeaderBytes;
  // A frame with its one message costs 32 + 4 = 36 bytes. The third case allows 128 + 72 + 20 =
  // 220 bytes: two whole frames and 20 of the third one's 32 record bytes. The fourth allows 128 +
  // 108 + 32 = 268: three whole frames and the fourth one's records without its count, so that
  // frame does not count as kept.
  const Case cases[] = {
      {"in the header", 10, ENOSPC, -1, "No space left on device"},
      {"at the first frame", header, ENOSPC, 0, "No space left on device"},
      {"inside a frame's records", header + 2 * 36 + 20, ENOSPC, 2, "No space left on device"},
      {"at a frame's count", header + 3 * 36 + 32, EIO, 3, "Input/output error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Put back in each round, because a case that ends in close() has replaced the file. The fault
    // is set after this and before open, so that the header is charged to the allowance.
    writeBytes(path, old);
    platform::faults::failWritesAfter(c.bytesUntilFull, c.error);
    demo::DemoWriter writer;
    const bool opened = writer.open(path.c_str(), DemoStart{});
    EXPECT_EQ(opened, c.framesKept >= 0);
    if (!opened) {
      EXPECT_EQ(std::string(errorSink.lastMessage()), path + ": cannot write the demo file: " + c.reason);
      EXPECT_EQ(fileBytes(path), old);
      // The writer is still in scope here, so it is open() itself that has to remove the new
      // version when the header cannot be written.
      EXPECT_EQ(namesIn(dir), std::vector<std::string>{"sample.demo"});
      continue;
    }
    // The limit of 10 ends the loop even if the fault never strikes; the comparison after it then
    // fails.
    int added = 0;
    while (added < 10 && writer.addFrame(1000, added, &key, 1)) ++added;
    EXPECT_EQ(added, c.framesKept);
    EXPECT_TRUE(writer.failed());
    EXPECT_EQ(std::string(errorSink.lastMessage()), path + ": cannot write the demo file: " + c.reason +
                                                        "; the recording ends after " + std::to_string(added) +
                                                        " frames");
    EXPECT_FALSE(writer.addFrame(1000, 0, nullptr, 0)) << "a frame after the failure";
    // The fault is lifted before close(), so the close is tested on a working disk. It succeeds
    // for a failed recording too and replaces the old demo with the frames kept, down to a valid
    // demo of 0 frames in the second case.
    platform::faults::clear();
    ASSERT_TRUE(writer.close()) << errorSink.lastMessage();
    // The reader refuses a cut record and a count that does not match, so reading the file shows
    // that the bytes of the frame that failed are gone from its end.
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
  // The FIFO is still there and no new version lies beside it, so the refusal came without a
  // change to the folder.
  EXPECT_EQ(namesIn(dir), std::vector<std::string>{"pipe.demo"});
}

// The layout is unchanged: the shipped walk, read and written again, gives
// the very same bytes.
TEST(DemoFile, TheShippedWalkIsWrittenBackByteForByte) {
  const std::vector<uint8_t> shipped = fileBytes(VANTOREL_WALK_DEMO);
  // A missing file would come back from fileBytes as an empty vector; this stops the test before
  // anything is compared with it.
  ASSERT_GT(shipped.size(), demo::kHeaderBytes);
  Demo walk;
  ASSERT_TRUE(demo::readDemoFile(VANTOREL_WALK_DEMO, walk)) << errorSink.lastMessage();
  fixture::TempDir dir;
  const std::string path = dir.file("again.demo");
  demo::DemoWriter writer;
  // The start read from the file carries its format version with it, so the copy is written in the
  // version of the original. A fresh DemoStart would give the current version and other header
  // bytes.
  ASSERT_TRUE(writer.open(path.c_str(), walk.start));
  for (const demo::DemoFrame& frame : walk.frames) {
    ASSERT_TRUE(writer.addFrame(frame.stepNanoseconds, frame.mouseX, &walk.messages[frame.firstMessage],
                                frame.messageCount));
  }
  ASSERT_TRUE(writer.close());
  EXPECT_EQ(fileBytes(path), shipped);
}

// The key bytes of the second version as the format froze them: the place,
// the action and its default key. Version 1 demos play with these keys; a
// table of actions that moved or rebound one would replay every demo with
// other keys.
TEST(DemoFile, EveryActionsDefaultKeyLiesAtItsFrozenPlace) {
  struct Frozen {
    size_t offset;
    const char* action;
    uint8_t key;
  };
  // Offsets and keys are written out as numbers and not taken from the tables under test, since
  // values taken from there would move along with a mistake. The places run from 64 to 86, one
  // byte for each of the 23 actions. An action added to the format fails the size check below
  // until it has its line here.
  const Frozen frozen[] = {
      {64, "forward", 38},      {65, "back", 40},           {66, "left", 37},           {67, "right", 39},
      {68, "eye_up", 36},       {69, "eye_down", 35},       {70, "banded", 'B'},        {71, "smooth", 'F'},
      {72, "help", 'H'},        {73, "bilinear", 'L'},      {74, "mip", 'M'},           {75, "present", 'S'},
      {76, "collision", 'V'},   {77, "walls", 'W'},         {78, "mode_320x240", 112},  {79, "mode_640x480", 113},
      {80, "mode_800x600", 114}, {81, "mode_1024x768", 115}, {82, "mode_1152x864", 122}, {83, "mode_1280x960", 123},
      {84, "mode_desktop", 116}, {85, "leave", 27},          {86, "screenshot", 44},
  };
  ASSERT_EQ(std::size(frozen), demo::kDemoKeyCount);
  fixture::TempDir dir;
  const std::string path = dir.file("keys.demo");
  {
    demo::DemoWriter writer;
    ASSERT_TRUE(writer.open(path.c_str(), DemoStart{}));
    ASSERT_TRUE(writer.close());
  }
  std::vector<uint8_t> bytes = fileBytes(path);
  // The bytes are indexed up to offset 86 below, which lies past a 64-byte header and inside one
  // of 128.
  ASSERT_GE(bytes.size(), demo::headerBytesOf(2));
  for (size_t i = 0; i < std::size(frozen); ++i) {
    const Frozen& f = frozen[i];
    SCOPED_TRACE(f.action);
    // The table and the format's view of it.
    const int action = walk::actionIndexNamed(f.action);
    // A name missing from the table of actions gives a negative index, which has to be caught
    // before it is cast to size_t and used.
    ASSERT_GE(action, 0);
    EXPECT_EQ(walk::kActions[action].defaultKey, f.key);
    EXPECT_EQ(demo::kDemoKeys[static_cast<size_t>(action)].offset, f.offset);
    EXPECT_EQ(demo::defaultDemoKeys()[static_cast<size_t>(action)], f.key);
    // The writer puts the default there, and the reader takes that byte
    // for that action.
    EXPECT_EQ(bytes[f.offset], f.key);
  }
  // Each byte moved to a key no action has by default lands on its action.
  for (const Frozen& f : frozen) {
    std::vector<uint8_t> moved = bytes;
    // Z is nobody's default key, so the change cannot collide with another binding; the reader
    // refuses a key bound to two actions.
    moved[f.offset] = 'Z';
    writeBytes(path, moved);
    Demo read;
    ASSERT_TRUE(demo::readDemoFile(path.c_str(), read)) << errorSink.lastMessage();
    EXPECT_EQ(read.start.keys[static_cast<size_t>(walk::actionIndexNamed(f.action))], 'Z') << f.action;
  }
}

namespace {

// Axes not given keep the state's own defaults, and pressed stays empty. A trigger at rest is 0 in
// this state, and the format refuses values below that.
platform::GamepadState padState(int16_t leftY, int16_t rightX, int16_t trigger, uint16_t buttons) {
  platform::GamepadState state;
  state.axes[platform::kPadLeftY] = leftY;
  state.axes[platform::kPadRightX] = rightX;
  state.axes[platform::kPadTriggerRight] = trigger;
  state.buttons = buttons;
  return state;
}

// A pad at rest but for the presses of its read.
platform::GamepadState pressedPad(uint16_t pressed) {
  platform::GamepadState state;
  state.pressed = pressed;
  return state;
}

// A start with controls away from the defaults: WASD, sensitivity 2.5.
DemoStart controlledStart() {
  DemoStart start = unusualStart();
  // Both are in thousandths: 2500 stands for 2.5, and 900 is the highest dead zone the format
  // accepts.
  start.mouseSensitivity = 2500;
  start.padDeadZone = 900;
  // The indexes follow the table of actions: 0 forward, 1 back, 2 left, 3 right, 11 present, 13
  // walls. S and W are the defaults of present and walls, so these two have to move away or the
  // start would be refused for a key bound twice.
  start.keys[0] = 'W';
  start.keys[1] = 'S';
  start.keys[2] = 'A';
  start.keys[3] = 'D';
  start.keys[11] = 'P';   // present, off S
  start.keys[13] = 'O';   // walls, off W
  return start;
}

// Five frames of a walk with a pad: pushed, held (no record), moved with a
// button, held, let go.
std::vector<platform::GamepadState> padWalk() {
  const platform::GamepadState pushed = padState(-32768, 0, 0, 0);
  // Bit 14 is the highest button the format takes; the tests of refused buttons use 0x8000, which
  // is bit 15.
  const platform::GamepadState turned = padState(-32768, 32767, 32767, 1u << platform::kPadStart | 1u << 14);
  return {pushed, pushed, turned, turned, platform::GamepadState{}};
}

// In the second version, which the third reads alike.
std::vector<uint8_t> padDemo(const fixture::TempDir& dir) {
  const std::string path = dir.file("pad.demo");
  demo::DemoWriter writer;
  DemoStart start = controlledStart();
  // Set explicitly because the tests that use this demo expect version 2 in the header, and the
  // cases for versions 3 and 4 are made from it by changing that number alone.
  start.version = 2;
  EXPECT_TRUE(writer.open(path.c_str(), start));
  const DemoMessage key{platform::WM_KEYDOWN, 'W', 1};
  int frame = 0;
  // The frame's number is also written as its mouse motion, so a reader that lost or swapped a
  // frame would show a wrong value. The single message goes to frame 2, which also has a pad
  // record, and so fixes their order: pad first, then message.
  for (const platform::GamepadState& pad : padWalk()) {
    EXPECT_TRUE(writer.addFrame(1000, frame, frame == 2 ? &key : nullptr, frame == 2 ? 1 : 0, pad));
    ++frame;
  }
  EXPECT_TRUE(writer.close());
  return fileBytes(path);
}

}  // namespace

TEST(DemoFile, TheSecondVersionKeepsTheControlsAndThePadsChanges) {
  fixture::TempDir dir;
  const std::vector<uint8_t> bytes = padDemo(dir);
  // Five frame records, three pad records (the changes), one message.
  ASSERT_EQ(bytes.size(), demo::headerBytesOf(2) + 9 * demo::kRecordBytes);
  Demo read;
  std::string problem;
  ASSERT_TRUE(demo::parseDemo(bytes.data(), bytes.size(), read, problem)) << problem;
  const DemoStart expected = controlledStart();
  EXPECT_EQ(read.start.version, 2u);
  EXPECT_EQ(read.start.mouseSensitivity, 2500);
  EXPECT_EQ(read.start.padDeadZone, 900);
  EXPECT_EQ(read.start.keys, expected.keys);
  EXPECT_EQ(read.start.bilinearMode, 3);

  // Each frame's pad, following the changes, is the one written.
  ASSERT_EQ(read.frames.size(), 5u);
  EXPECT_EQ(read.pads.size(), 3u);
  // padChange is an index into read.pads, or -1 when the pad is as it was, so the state has to be
  // carried from frame to frame, starting from a pad at rest. Here frames 0, 2 and 4 bring changes
  // 0, 1 and 2, while frames 1 and 3 keep what came before.
  platform::GamepadState pad;
  const std::vector<platform::GamepadState> written = padWalk();
  for (size_t i = 0; i < read.frames.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    if (read.frames[i].padChange >= 0) pad = read.pads[static_cast<size_t>(read.frames[i].padChange)];
    EXPECT_EQ(pad, written[i]);
    EXPECT_EQ(read.frames[i].mouseX, static_cast<int32_t>(i));
  }
  EXPECT_EQ(read.frames[1].padChange, -1);
  ASSERT_EQ(read.frames[2].messageCount, 1u);
  EXPECT_EQ(read.messages[read.frames[2].firstMessage].wParam, static_cast<uint32_t>('W'));
}

// A reader knows the versions up to its own and refuses a later one with
// the same line whatever the later one holds; a reader of the first version
// (what every program before the second one was) refuses the second, one of
// the second the third.
TEST(DemoFile, AReaderRefusesVersionsNewerThanItsOwn) {
  fixture::TempDir dir;
  const std::vector<uint8_t> first = sampleDemo(dir, 1);
  const std::vector<uint8_t> second = padDemo(dir);
  std::vector<uint8_t> third = second;
  // Only the version number is changed. The two versions have headers of the same size and the
  // recording has no presses, so the same bytes are a valid demo of version 3.
  demo::writeU32(&third[demo::kVersionAt], 3);
  std::vector<uint8_t> fourth = second;
  demo::writeU32(&fourth[demo::kVersionAt], 4);
  struct Case {
    const std::vector<uint8_t>* file;
    uint32_t readerVersion;
    const char* problem;  // empty: read
  };
  const Case cases[] = {
      {&first, 1, ""},
      {&second, 1, "format version 2 is newer than this program's 1"},
      {&third, 1, "format version 3 is newer than this program's 1"},
      {&first, 2, ""},
      {&second, 2, ""},
      {&third, 2, "format version 3 is newer than this program's 2"},
      {&first, 3, ""},
      {&second, 3, ""},
      {&third, 3, ""},
      {&fourth, 3, "format version 4 is newer than this program's 3"},
  };
  for (const Case& c : cases) {
    const uint32_t fileVersion = demo::readU32(c.file->data() + demo::kVersionAt);
    SCOPED_TRACE("file " + std::to_string(fileVersion) + ", reader " + std::to_string(c.readerVersion));
    Demo read;
    std::string problem;
    // The last argument makes the parser act as a reader of that version. An empty expected
    // problem stands for success, and then the problem string has to stay empty as well.
    EXPECT_EQ(demo::parseDemo(c.file->data(), c.file->size(), read, problem, c.readerVersion), *c.problem == '\0');
    EXPECT_EQ(problem, c.problem);
  }
  // The program's own reader, on a file.
  std::vector<uint8_t> next = second;
  demo::writeU32(&next[demo::kVersionAt], demo::kDemoVersion + 1);
  const std::string path = dir.file("next.demo");
  writeBytes(path, next);
  Demo read;
  EXPECT_FALSE(demo::readDemoFile(path.c_str(), read));
  EXPECT_EQ(std::string(errorSink.lastMessage()), path + ": format version " + std::to_string(demo::kDemoVersion + 1) +
                                                       " is newer than this program's " +
                                                       std::to_string(demo::kDemoVersion));
}

// The second version's own fields: the controls in its header, the frame
// flags and the pad records.
TEST(DemoFile, DamagedControlsAndPadRecordsAreRefusedWithTheirFault) {
  fixture::TempDir dir;
  const std::vector<uint8_t> good = padDemo(dir);
  const size_t header = demo::headerBytesOf(2);
  const size_t record = demo::kRecordBytes;
  // Records: frame 0, pad, frame 1, frame 2, pad, message, frame 3, frame 4, pad.
  const size_t pad0 = header + record;
  // With a header of 128 bytes, frame 1 is at 160 and the pad record of frame 2 at 192. A pad
  // record has its buttons at byte 2 and its axes from byte 4, two bytes each.
  const size_t frame1 = header + 2 * record;
  const size_t pad2 = header + 4 * record;
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
    const char* problem;
  };
  // The reader follows the flags, so a wrong flag is reported where the order breaks. With frame
  // 0's flag cleared, its pad record is met where frame 1 should begin, and the fault names frame
  // 1. Flag 4 announces presses in version 3 and is unknown in version 2. Values are read as
  // signed where the field is: 0xFFFF in a trigger is -1.
  const Case cases[] = {
      {"sensitivity below its range", [](auto& b) { demo::writeU32(&b[44], 9); },
       "bad mouse sensitivity 9 (thousandths, 10 to 100000)"},
      {"sensitivity above its range", [](auto& b) { demo::writeU32(&b[44], 0x80000000u); },
       "bad mouse sensitivity -2147483648 (thousandths, 10 to 100000)"},
      {"dead zone", [](auto& b) { demo::writeU16(&b[48], 901); }, "bad pad dead zone 901 (thousandths, 0 to 900)"},
      {"an action without a key", [](auto& b) { b[demo::kKeysAt + 4] = 0; }, "bad key 0 for eye_up"},
      {"a key bound twice", [](auto& b) { b[demo::kKeysAt + 13] = 'W'; }, "key 87 bound to both forward and walls"},
      {"Escape on another action", [](auto& b) { b[demo::kKeysAt + 22] = 27; },
       "Escape bound to screenshot; it only leaves"},
      {"unknown frame flags", [&](auto& b) { b[frame1 + 1] = 4; }, "frame 1: bad flags 4"},
      {"a pad record without its flag", [&](auto& b) { b[header + 1] = 0; }, "frame 1: expected a frame record"},
      {"a flag without its pad record", [&](auto& b) { b[frame1 + 1] = 1; }, "frame 1: expected a pad record"},
      {"a button beyond the last", [&](auto& b) { demo::writeU16(&b[pad2 + 2], 0x8000); },
       "frame 2: pad buttons 32768 beyond the last button"},
      {"a trigger below its rest", [&](auto& b) { demo::writeU16(&b[pad0 + 4 + 2 * platform::kPadTriggerLeft], 0xFFFF); },
       "frame 0: pad trigger at -1, below its rest"},
      {"the last pad record cut off", [&](auto& b) { b.resize(b.size() - record); },
       "truncated (frame 4 lacks its pad record)"},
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

namespace {

// Four frames of the third version: Start pressed and held, held on, Back
// tapped and let go before the read (a press with no change of state),
// Start let go and pressed again between two reads.
std::vector<platform::GamepadState> pressWalk() {
  using namespace platform;
  GamepadState start = padState(0, 0, 0, 1u << kPadStart);
  start.pressed = 1u << kPadStart;
  const GamepadState held = padState(0, 0, 0, 1u << kPadStart);
  // The state still has only Start down; Back appears in pressed alone. This is the frame that
  // must get a press record without a pad record.
  GamepadState back = held;
  back.pressed = 1u << kPadBack;
  return {start, held, back, start};
}

std::vector<uint8_t> pressDemo(const fixture::TempDir& dir) {
  const std::string path = dir.file("press.demo");
  demo::DemoWriter writer;
  EXPECT_TRUE(writer.open(path.c_str(), controlledStart()));
  for (const platform::GamepadState& pad : pressWalk()) EXPECT_TRUE(writer.addFrame(1000, 0, nullptr, 0, pad));
  EXPECT_TRUE(writer.close());
  return fileBytes(path);
}

}  // namespace

// The third version keeps the presses of each read beside the pads'
// changes: a press record for each frame with presses, whether or not the
// state changed.
TEST(DemoFile, TheThirdVersionKeepsThePressesOfEachRead) {
  fixture::TempDir dir;
  const std::vector<uint8_t> bytes = pressDemo(dir);
  // Records: frame 0, pad, press, frame 1, frame 2, press, frame 3, press.
  const size_t header = demo::headerBytesOf(3);
  const size_t record = demo::kRecordBytes;
  // Four frame records, one pad record and three press records: 128 + 8 * 16 = 256 bytes.
  ASSERT_EQ(bytes.size(), header + 8 * record);
  Demo read;
  std::string problem;
  ASSERT_TRUE(demo::parseDemo(bytes.data(), bytes.size(), read, problem)) << problem;
  EXPECT_EQ(read.start.version, 3u);
  ASSERT_EQ(read.frames.size(), 4u);
  // Start stays down in the state of all four frames, so one pad record is enough. Presses must
  // not count as a change of state, or frames 2 and 3 would bring further ones.
  EXPECT_EQ(read.pads.size(), 1u);
  platform::GamepadState pad;
  const std::vector<platform::GamepadState> written = pressWalk();
  for (size_t i = 0; i < read.frames.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    if (read.frames[i].padChange >= 0) pad = read.pads[static_cast<size_t>(read.frames[i].padChange)];
    // Presses belong to a single read and are not carried on, so they are set on a copy and the
    // running state stays without them.
    platform::GamepadState seen = pad;
    seen.pressed = read.frames[i].padPresses;
    EXPECT_EQ(seen, written[i]);
  }

  // At 128 + 32 = 160 and 128 + 64 = 192, by the order of records given above. The presses are the
  // two bytes at offset 2 of their record.
  const size_t press0 = header + 2 * record;
  const size_t frame2 = header + 4 * record;
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
    const char* problem;
  };
  // Pad and press records are told apart by what the flags promise. With the pad flag added, frame
  // 2's press record stands where a pad record is expected; with no flag at all, it stands where
  // frame 3 should begin. The last case changes only the version: frame 0's flags are 1 for the
  // pad and 4 for the presses, and version 2 does not know the 4.
  const Case cases[] = {
      {"a press record without a press", [&](auto& b) { demo::writeU16(&b[press0 + 2], 0); },
       "frame 0: a press record without a press"},
      {"a press beyond the last button", [&](auto& b) { demo::writeU16(&b[press0 + 2], 0x8000); },
       "frame 0: pad presses 32768 beyond the last button"},
      {"a pad flag before the press record", [&](auto& b) { b[frame2 + 1] |= demo::kPadRecordFollows; },
       "frame 2: expected a pad record"},
      {"a press record without its flag", [&](auto& b) { b[frame2 + 1] = 0; }, "frame 3: expected a frame record"},
      {"the last press record cut off", [&](auto& b) { b.resize(b.size() - record); },
       "truncated (frame 3 lacks its press record)"},
      {"a press in the second version", [](auto& b) { demo::writeU32(&b[demo::kVersionAt], 2); },
       "frame 0: bad flags 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> damaged = bytes;
    c.damage(damaged);
    const std::string path = dir.file("bad.demo");
    writeBytes(path, damaged);
    Demo bad;
    EXPECT_FALSE(demo::readDemoFile(path.c_str(), bad));
    EXPECT_EQ(std::string(errorSink.lastMessage()), path + ": " + c.problem);
  }
}

namespace {

// A walk that starts in the desktop mode at 1920 x 1080: the window
// resized (a new size), the same size taken again (no record), a pad
// pushed with a new size in one frame, and a size of the smallest sides.
std::vector<uint8_t> desktopDemo(const fixture::TempDir& dir) {
  const std::string path = dir.file("desktop.demo");
  DemoStart start;
  start.desktopMode = true;
  start.width = 1920;
  start.height = 1080;
  demo::DemoWriter writer;
  EXPECT_TRUE(writer.open(path.c_str(), start)) << errorSink.lastMessage();
  const DemoMessage key{platform::WM_KEYDOWN, platform::VK_F1 + 1, 1};
  const platform::GamepadState pushed = padState(-32768, 0, 0, 0);
  // The size equals the one in the start, so no record is written for it. The sizes that follow
  // are compared with the last one taken, which is why the repeated 1000x700 adds none either.
  EXPECT_TRUE(writer.addFrame(1000, 0, nullptr, 0, {}, {1920, 1080}));
  EXPECT_TRUE(writer.addFrame(1000, 1, &key, 1, {}, {1000, 700}));
  EXPECT_TRUE(writer.addFrame(1000, 2, nullptr, 0, {}, {1000, 700}));
  // Pad, size and message meet in one frame here, which fixes their order in the file: frame, pad,
  // size, message.
  EXPECT_TRUE(writer.addFrame(1000, 3, &key, 1, pushed, {8192, 8192}));
  EXPECT_TRUE(writer.addFrame(1000, 4, nullptr, 0, pushed, {16, 16}));
  EXPECT_TRUE(writer.close());
  return fileBytes(path);
}

}  // namespace

TEST(DemoFile, TheDesktopModeKeepsItsStartSizeAndEveryNewSize) {
  fixture::TempDir dir;
  const std::vector<uint8_t> bytes = desktopDemo(dir);
  // Five frames, three sizes, one pad record, two messages.
  ASSERT_EQ(bytes.size(), demo::headerBytesOf(2) + 11 * demo::kRecordBytes);
  Demo read;
  std::string problem;
  ASSERT_TRUE(demo::parseDemo(bytes.data(), bytes.size(), read, problem)) << problem;
  EXPECT_TRUE(read.start.desktopMode);
  EXPECT_EQ(read.start.width, 1920);
  EXPECT_EQ(read.start.height, 1080);
  EXPECT_EQ(read.sizes, (std::vector<demo::DesktopSize>{{1000, 700}, {8192, 8192}, {16, 16}}));
  // Indexes into read.sizes, with -1 for a frame whose size is unchanged. Frame 3 has index 1 and
  // not 2 because the repeated size of frame 2 took no place in the list.
  const int32_t sizeChanges[] = {-1, 0, -1, 1, 2};
  ASSERT_EQ(read.frames.size(), 5u);
  for (size_t i = 0; i < read.frames.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    EXPECT_EQ(read.frames[i].sizeChange, sizeChanges[i]);
    EXPECT_EQ(read.frames[i].mouseX, static_cast<int32_t>(i));
  }
  EXPECT_EQ(read.frames[3].padChange, 0);
  ASSERT_EQ(read.frames[3].messageCount, 1u);
  // The largest square whose frames fit in 1 GiB is still played.
  std::vector<uint8_t> largest = bytes;
  // The size record of frame 3 is the eighth record, at 128 + 7 * 16 = 240, with the width at byte
  // 4 and the height at byte 8. Version 3 is written here, whose header is as long as that of
  // version 2.
  const size_t size3 = demo::headerBytesOf(2) + 7 * demo::kRecordBytes;
  // The frames are reckoned at 12 bytes a pixel: 9459 * 9459 * 12 = 1073672172, just under the
  // 1073741824 bytes of 1 GiB. One pixel more on each side is refused in the next test.
  demo::writeU32(&largest[size3 + 4], 9459);
  demo::writeU32(&largest[size3 + 8], 9459);
  ASSERT_TRUE(demo::parseDemo(largest.data(), largest.size(), read, problem)) << problem;
  EXPECT_EQ(read.sizes[1], (demo::DesktopSize{9459, 9459}));
  // Reads the unchanged bytes again into the same Demo before the remaining checks. The parser has
  // to replace what the Demo held and not add to it, as the list of a single size at the end of
  // this test also shows.
  ASSERT_TRUE(demo::parseDemo(bytes.data(), bytes.size(), read, problem)) << problem;
  EXPECT_EQ(read.messages[read.frames[3].firstMessage].wParam, static_cast<uint32_t>(platform::VK_F1 + 1));

  // A 4:3 start holds no size: the first one taken is written.
  const std::string path = dir.file("fixed.demo");
  demo::DemoWriter writer;
  ASSERT_TRUE(writer.open(path.c_str(), DemoStart{}));
  ASSERT_TRUE(writer.addFrame(1000, 0, nullptr, 0));
  ASSERT_TRUE(writer.addFrame(1000, 0, nullptr, 0, {}, {640, 480}));
  ASSERT_TRUE(writer.close());
  ASSERT_TRUE(demo::readDemoFile(path.c_str(), read)) << errorSink.lastMessage();
  EXPECT_FALSE(read.start.desktopMode);
  EXPECT_EQ(read.sizes, (std::vector<demo::DesktopSize>{{640, 480}}));
  EXPECT_EQ(read.frames[1].sizeChange, 0);
}

// The desktop mode's fields: the start mode's byte and size, the size
// records and their flag. Refused with one line each; the first version,
// which never read the start mode's byte, still ignores it.
TEST(DemoFile, DamagedDesktopSizesAreRefusedWithTheirFault) {
  fixture::TempDir dir;
  const std::vector<uint8_t> good = desktopDemo(dir);
  const size_t header = demo::headerBytesOf(2);
  const size_t record = demo::kRecordBytes;
  // Records: frame 0, frame 1, size, message, frame 2, frame 3, pad, size,
  // message, frame 4, size.
  const size_t frame0 = header;
  // At 128 + 32 = 160 and 128 + 112 = 240. Both sides are 32-bit fields in a size record, while
  // the start's sides in the header are 16-bit ones.
  const size_t size1 = header + 2 * record;
  const size_t size3 = header + 7 * record;
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
    const char* problem;
  };
  const Case cases[] = {
      {"start mode byte", [](auto& b) { b[demo::kStartModeAt] = 2; }, "bad start display mode 2"},
      {"start size too narrow", [](auto& b) { demo::writeU16(&b[demo::kWidthAt], 15); },
       "desktop size 15x1080 out of range (16 to 16384 each)"},
      {"start size too tall", [](auto& b) { demo::writeU16(&b[demo::kHeightAt], 16385); },
       "desktop size 1920x16385 out of range (16 to 16384 each)"},
      {"a 4:3 start at the desktop's size", [](auto& b) { b[demo::kStartModeAt] = 0; },
       "display mode 1920x1080 is not one of the six"},
      {"a size too small", [&](auto& b) { demo::writeU32(&b[size1 + 4], 0); },
       "frame 1: desktop size 0x700 out of range (16 to 16384 each)"},
      {"a size too large", [&](auto& b) { demo::writeU32(&b[size3 + 8], 16385); },
       "frame 3: desktop size 8192x16385 out of range (16 to 16384 each)"},
      // The sides are in range; their frames would take more than 1 GiB.
      {"a start of more frames than a demo may take", [](auto& b) { demo::writeU16(&b[demo::kWidthAt], 16384);
         // 16384 is allowed for one side, but 16384 * 16384 pixels at 12 bytes come to 3072 MiB.
         // The limit on memory is therefore a check of its own beside the range of the sides.
         demo::writeU16(&b[demo::kHeightAt], 16384); },
       "desktop size 16384x16384 takes 3072 MiB of frames, more than 1024 MiB"},
      {"a size of more frames than a demo may take", [&](auto& b) { demo::writeU32(&b[size3 + 4], 9460);
         // 9460 * 9460 * 12 = 1073899200 bytes, a little over 1024 MiB. The message rounds up to
         // 1025, so that it does not say 1024 is more than 1024.
         demo::writeU32(&b[size3 + 8], 9460); },
       "frame 3: desktop size 9460x9460 takes 1025 MiB of frames, more than 1024 MiB"},
      {"a size past every range", [&](auto& b) { demo::writeU32(&b[size1 + 8], 0xFFFFFFFFu); },
       "frame 1: desktop size 1000x-1 out of range (16 to 16384 each)"},
      {"a flag without its size record", [&](auto& b) { b[frame0 + 1] = demo::kSizeRecordFollows; },
       "frame 0: expected a size record"},
      {"a size record without its flag", [&](auto& b) { b[header + record + 1] = 0; },
       "frame 1: expected a message record"},
      {"a pad record where the size belongs", [&](auto& b) { b[size1] = demo::kPadRecord; },
       "frame 1: expected a size record"},
      {"the last size record cut off", [&](auto& b) { b.resize(b.size() - record); },
       "truncated (frame 4 lacks its size record)"},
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

  // The byte that starts version 2 in the desktop mode is set in a version 1 file. The demo still
  // has to be read, as a start in the fixed mode 1152x864.
  std::vector<uint8_t> first = sampleDemo(dir, 1);
  first[demo::kStartModeAt] = demo::kStartsInTheDesktopMode;
  Demo read;
  std::string problem;
  ASSERT_TRUE(demo::parseDemo(first.data(), first.size(), read, problem)) << problem;
  EXPECT_FALSE(read.start.desktopMode);
  EXPECT_EQ(read.start.width, 1152);
}

// The writer never leaves a file its reader refuses: a start or a pad state
// the format cannot hold is refused when it is given.
TEST(DemoFile, TheWriterRefusesWhatTheFormatCannotHold) {
  fixture::TempDir dir;
  const std::string path = dir.file("refused.demo");
  // The start function changes a default start after its version is set. An empty pad means one at
  // rest, which needs no record and so can be given to version 1 too.
  struct Case {
    const char* name;
    uint32_t version;
    std::function<void(DemoStart&)> start;
    platform::GamepadState pad;
    const char* problem;
  };
  const Case cases[] = {
      {"an unknown version", 4, [](DemoStart&) {}, {}, "cannot record this start: no demo format version 4"},
      {"other keys in the first version", 1, [](DemoStart& s) { s.keys[0] = 'W'; }, {},
       "cannot record this start: format version 1 holds only the default keys, mouse sensitivity and dead zone"},
      {"a sensitivity in the first version", 1, [](DemoStart& s) { s.mouseSensitivity = 2500; }, {},
       "cannot record this start: format version 1 holds only the default keys, mouse sensitivity and dead zone"},
      {"a key bound twice", 2, [](DemoStart& s) { s.keys[1] = s.keys[0]; }, {},
       "cannot record this start: key 38 bound to both forward and back"},
      {"a sensitivity out of range", 2, [](DemoStart& s) { s.mouseSensitivity = 0; }, {},
       "cannot record this start: bad mouse sensitivity 0 (thousandths, 10 to 100000)"},
      {"a pad in the first version", 1, [](DemoStart&) {}, padState(100, 0, 0, 0),
       "format version 1 has no place for a pad; the recording ends after 0 frames"},
      {"a pad button beyond the last", 2, [](DemoStart&) {}, padState(0, 0, 0, 0x8000),
       "cannot record the pad buttons 32768 beyond the last button; the recording ends after 0 frames"},
      {"a press in the second version", 2, [](DemoStart&) {}, pressedPad(1u << platform::kPadStart),
       "format version 2 has no place for pad presses; the recording ends after 0 frames"},
      {"a press beyond the last button", 3, [](DemoStart&) {}, pressedPad(0x8000),
       "cannot record the pad presses 32768 beyond the last button; the recording ends after 0 frames"},
      {"the desktop mode in the first version", 1, [](DemoStart& s) { s.desktopMode = true; }, {},
       "cannot record this start: format version 1 starts in one of the six display modes only"},
      {"a desktop start too small", 2,
       [](DemoStart& s) {
         // Only the width is changed; the height keeps its default of 480, which is why the
         // message says 8x480.
         s.desktopMode = true;
         s.width = 8;
       },
       {}, "cannot record this start: desktop size 8x480 out of range (16 to 16384 each)"},
      {"a 4:3 start of no mode", 2, [](DemoStart& s) { s.width = 1000; }, {},
       "cannot record this start: display mode 1000x480 is not one of the six"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DemoStart start;
    start.version = c.version;
    c.start(start);
    demo::DemoWriter writer;
    // A start that cannot be held fails in open() and leaves nothing to add to. The other cases
    // open well and fail at their first frame, after which the writer stays failed. Which of the
    // two happened is told by the message: it says either that the start cannot be recorded or
    // that the recording ends after 0 frames.
    if (writer.open(path.c_str(), start)) {
      EXPECT_FALSE(writer.addFrame(1000, 0, nullptr, 0, c.pad));
      EXPECT_TRUE(writer.failed());
    }
    EXPECT_EQ(std::string(errorSink.lastMessage()), path + ": " + c.problem);
  }
  // A size the format cannot hold ends the recording like a pad it cannot.
  struct SizeCase {
    uint32_t version;
    demo::DesktopSize size;
    const char* problem;
  };
  // Version 1 refuses 640x480 although the size is in range, because it has no size records at
  // all. A size with one side 0 is out of range and is not taken for no size given.
  const SizeCase sizes[] = {
      {1, {640, 480}, "format version 1 has no place for a desktop size; the recording ends after 0 frames"},
      {2, {16385, 480}, "cannot record the desktop size 16385x480 out of range (16 to 16384 each); the recording ends "
                        "after 0 frames"},
      {2, {0, 480}, "cannot record the desktop size 0x480 out of range (16 to 16384 each); the recording ends "
                    "after 0 frames"},
  };
  for (const SizeCase& c : sizes) {
    SCOPED_TRACE(c.problem);
    DemoStart start;
    start.version = c.version;
    demo::DemoWriter writer;
    ASSERT_TRUE(writer.open(path.c_str(), start));
    EXPECT_FALSE(writer.addFrame(1000, 0, nullptr, 0, {}, c.size));
    EXPECT_TRUE(writer.failed());
    EXPECT_EQ(std::string(errorSink.lastMessage()), path + ": " + c.problem);
  }
}

namespace {

demo::DemoLevel smallLevel(bool keep, const char* grid) {
  demo::DemoLevel level;
  level.keepCamera = keep;
  level.text = std::string("vantorel-level 1\nstart = 1.5 1.5 0\ngrid\n") + grid;
  // The code 1 matches the cells marked 1 in the grid, and the entry with code 0 is the floor. The
  // floor comes last, which the test of a level without a floor uses when it drops the last entry.
  level.textures = {{'1', "bricks_regular.bmp", 256, 256}, {0, "ground.bmp", 128, 64}};
  return level;
}

// A third-version demo: a start level, three frames, the second putting a
// level in place, with a message after it.
std::vector<uint8_t> levelDemo(const fixture::TempDir& dir, const std::string& name = "levels.demo") {
  const std::string path = dir.file(name);
  DemoStart start;
  // 75.5 is held exactly by a binary float, so the value read back can be compared with EXPECT_EQ.
  start.fov = 75.5f;
  // 95 bytes of payload: the last record has one byte of padding.
  const demo::DemoLevel first = smallLevel(false, "111\n1.1\n111");
  const demo::DemoLevel second = smallLevel(true, "1111\n1..1\n1111\n");
  const DemoMessage key{platform::WM_KEYDOWN, 'W', 1};
  demo::DemoWriter writer;
  EXPECT_TRUE(writer.open(path.c_str(), start, &first));
  EXPECT_TRUE(writer.addFrame(1000, 1, nullptr, 0));
  // The level and a key message come in the same frame, so the message has to be found behind a
  // level block of variable length and not only behind records of 16 bytes.
  EXPECT_TRUE(writer.addFrame(1000, 2, &key, 1, {}, {}, &second));
  EXPECT_TRUE(writer.addFrame(1000, 3, nullptr, 0));
  EXPECT_TRUE(writer.close());
  return fileBytes(path);
}

}  // namespace

TEST(DemoFile, TheThirdVersionKeepsItsLevelsAndTheFieldOfView) {
  fixture::TempDir dir;
  const std::vector<uint8_t> bytes = levelDemo(dir);
  Demo read;
  std::string problem;
  ASSERT_TRUE(demo::parseDemo(bytes.data(), bytes.size(), read, problem)) << problem;
  EXPECT_EQ(read.start.version, 3u);
  EXPECT_EQ(read.start.fieldOfView(), 75.5f);
  ASSERT_EQ(read.levels.size(), 2u);
  // The start level and the later ones share one list. The start level has index 0 here, so the
  // level that frame 1 puts in place has index 1, and -1 means that a frame brings none.
  EXPECT_EQ(read.startLevel, 0);
  EXPECT_EQ(read.levels[0], smallLevel(false, "111\n1.1\n111"));
  EXPECT_EQ(read.levels[1], smallLevel(true, "1111\n1..1\n1111\n"));
  ASSERT_EQ(read.frames.size(), 3u);
  EXPECT_EQ(read.frames[0].levelChange, -1);
  EXPECT_EQ(read.frames[1].levelChange, 1);
  EXPECT_EQ(read.frames[2].levelChange, -1);
  EXPECT_EQ(read.frames[2].mouseX, 3);
  ASSERT_EQ(read.frames[1].messageCount, 1u);
  EXPECT_EQ(read.messages[read.frames[1].firstMessage].wParam, static_cast<uint32_t>('W'));

  // Written back from what was read, the same bytes.
  const std::string again = dir.file("again.demo");
  demo::DemoWriter writer;
  // The start level is not part of DemoStart and has to be handed over separately. Without it the
  // copy would lack its first level block and the bytes would differ.
  ASSERT_TRUE(writer.open(again.c_str(), read.start, &read.levels[0]));
  for (const demo::DemoFrame& frame : read.frames) {
    ASSERT_TRUE(writer.addFrame(frame.stepNanoseconds, frame.mouseX, &read.messages[frame.firstMessage],
                                frame.messageCount, {}, {},
                                frame.levelChange >= 0 ? &read.levels[static_cast<size_t>(frame.levelChange)] : nullptr));
  }
  ASSERT_TRUE(writer.close());
  EXPECT_EQ(fileBytes(again), bytes);

  // The earlier versions answer the default field of view.
  DemoStart second;
  second.version = 2;
  // The field is set to something else on purpose: fieldOfView() has to go by the version and
  // ignore it, since version 2 has no place for the value.
  second.fov = 100.0f;
  EXPECT_EQ(second.fieldOfView(), demo::kDefaultFov);
}

TEST(DemoFile, DamagedLevelsAreRefusedWithTheirFault) {
  fixture::TempDir dir;
  const std::vector<uint8_t> good = levelDemo(dir);
  const size_t header = demo::headerBytesOf(3);
  const size_t record = demo::kRecordBytes;
  // The length of the payload is taken from the level record itself, so the offsets below follow
  // if the sample level changes.
  const uint32_t payload = demo::readU32(&good[header + 4]);
  // Rounds up to whole records: (95 + 15) / 16 * 16 = 96. Frame 0 follows the level record and its
  // padded payload, at 128 + 16 + 96 = 240.
  const size_t padded = (payload + record - 1) / record * record;
  const size_t frame0 = header + record + padded;
  // The case of padding that is not zero changes the last byte of the block. Without at least one
  // byte of padding it would change the level's text instead.
  ASSERT_LT(payload, padded);
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
    std::string problem;
  };
  // The payload begins right behind its record with the first texture: its code at byte 0 and its
  // width at byte 2. NaN has a case of its own because it compares false with both limits, so a
  // test for below or above would let it through. The two payload lengths meet different checks:
  // 1073741824 is more than a level may have, while 10000 is allowed but runs past the end of the
  // file.
  const Case cases[] = {
      {"a field of view too wide", [](auto& b) { demo::writeU32(&b[demo::kFovAt], 0x43200000); },  // 160.0
       "field of view 160.000000 out of range (40 to 120 degrees)"},
      {"a field of view of NaN", [](auto& b) { demo::writeU32(&b[demo::kFovAt], 0x7FC00000); },
       "field of view nan out of range (40 to 120 degrees)"},
      {"a bad start level flag", [](auto& b) { b[demo::kStartLevelAt] = 2; }, "bad start level flag 2"},
      {"a start level flag without its level", [](auto& b) { b[demo::kStartLevelAt] = 0; },
       "frame 0: expected a frame record"},
      {"no start level where one is announced", [&](auto& b) { b[header] = demo::kFrameRecord; },
       "start level: expected a level record"},
      {"an unknown level record flag", [&](auto& b) { b[header + 1] = 2; }, "start level: bad level record"},
      {"text longer than the payload", [&](auto& b) { demo::writeU32(&b[header + 12], payload + 1); },
       "start level: bad level record"},
      {"textures beyond their part", [&](auto& b) { demo::writeU16(&b[header + 8], 40); },
       "start level: level textures cut short"},
      {"padding not zero", [&](auto& b) { b[header + record + padded - 1] = 'x'; },
       "start level: level block padding is not zero"},
      {"a texture of no size", [&](auto& b) { demo::writeU16(&b[header + record + 2], 0); },
       "start level: level texture size 0x256 out of range (1 to 32768 each)"},
      {"a texture of the comment code", [&](auto& b) { b[header + record] = '#'; },
       "start level: bad level texture code 35"},
      {"a payload larger than a level", [&](auto& b) { demo::writeU32(&b[header + 4], 0x40000000); },
       "start level: level of 1073741824 bytes"},
      {"a payload beyond the file", [&](auto& b) { demo::writeU32(&b[header + 4], 10000); },
       "truncated (start level: the level is cut short)"},
      {"a level flag without its level", [&](auto& b) { b[frame0 + 1] = demo::kLevelFollows; },
       "frame 0: expected a level record"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = good;
    c.damage(bytes);
    Demo read;
    std::string problem;
    // The bytes go straight to the parser, so the problem comes without a path in front.
    EXPECT_FALSE(demo::parseDemo(bytes.data(), bytes.size(), read, problem));
    EXPECT_EQ(problem, c.problem);
  }
}

TEST(DemoFile, TheWriterRefusesLevelsTheFormatCannotHold) {
  fixture::TempDir dir;
  const demo::DemoLevel level = smallLevel(false, "111\n1.1\n111\n");
  DemoStart second;
  second.version = 2;
  // One writer serves the whole test. It is opened again after a refused start and after a failed
  // recording, so open() has to begin afresh each time.
  demo::DemoWriter writer;
  const std::string path = dir.file("refused.demo");
  EXPECT_FALSE(writer.open(path.c_str(), second, &level));
  EXPECT_EQ(std::string(errorSink.lastMessage()), path + ": cannot record this start: format version 2 has no place for a level");
  demo::DemoLevel noFloor = level;
  noFloor.textures.pop_back();
  ASSERT_TRUE(writer.open(path.c_str(), DemoStart{}));
  EXPECT_FALSE(writer.addFrame(1000, 0, nullptr, 0, {}, {}, &noFloor));
  EXPECT_EQ(std::string(errorSink.lastMessage()),
            path + ": cannot record the level: a level without its floor texture; the recording ends after 0 frames");
  DemoStart narrow;
  // Below the lowest field of view the reader accepts, 40 degrees, so the writer has to refuse it
  // at the start.
  narrow.fov = 10.0f;
  EXPECT_FALSE(writer.open(path.c_str(), narrow));
}
