// The demo options of the real executables: vantorel --timedemo FILE
// --headless runs its headless sibling and prints one summary line; a bad
// demo file ends with one line naming the file and its fault, status 1,
// before any window, and never hangs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "lib/demo/demo_bytes.h"
#include "lib/demo/demo_writer.h"
#include "lib/platform/i_window.h"
#include "tests/lib/image/fifo.h"
#include "tests/lib/image/temp_dir.h"

namespace {

// Runs the built executables through the shell and compares exit status, standard output and
// standard error with exact expectations. A test first puts what it needs, such as a demo written
// by DemoWriter or a damaged copy of one, into its own temporary folder. runProgram then starts
// the program with both outputs redirected into that folder and reads them back into a
// ProgramResult. Runs that share a folder overwrite the same two output files, so the texts are
// held as strings before the next run.
struct ProgramResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Makes one shell word of any text. Nothing is special between single quotes except the quote
// itself, so each one closes the word, adds an escaped quote and opens it again: it's becomes
// 'it'\''s'.
std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Reads the bytes unchanged, since the tests compare and damage binary demos. A file that cannot
// be opened reads as an empty string.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the program in the folder of the test textures, with a time limit so
// that a hang fails the test instead of stopping the suite.
ProgramResult runProgram(const std::string& program, const std::string& arguments, const fixture::TempDir& dir) {
  const std::string out = dir.file("out.txt");
  const std::string err = dir.file("err.txt");
  // The arguments go in as they are, so callers must quote paths themselves. Without the two
  // display variables no desktop session is found, and the configuration and home folders point
  // into the temporary folder so that the user's own settings cannot change a result.
  const std::string command = "cd " + quoted(VANTOREL_TEST_TEXTURES) + " && env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME=" +
                              quoted(dir.file("config")) + " HOME=" + quoted(dir.file("home")) + " timeout 60 " +
                              quoted(program) + " " + arguments + " >" + quoted(out) + " 2>" + quoted(err);
  const int raw = std::system(command.c_str());
  // The exit status is in the second byte of what system() returns on POSIX: a raw value of 256 is
  // status 1. A run stopped by the time limit gives 124, which no test expects. -1 means that the
  // shell could not be started.
  return {raw == -1 ? -1 : (raw >> 8) & 0xFF, readText(out), readText(err)};
}

// A short walk: forward for twenty passes, a key command, Escape.
std::string writeWalk(const fixture::TempDir& dir) {
  const std::string path = dir.file("walk.demo");
  demo::DemoWriter writer;
  // EXPECT rather than ASSERT, here and below: a fatal assertion returns without a value, which a
  // function returning a string cannot do.
  EXPECT_TRUE(writer.open(path.c_str(), demo::DemoStart{}));
  const demo::DemoMessage up{platform::WM_KEYDOWN, 38, 1};
  const demo::DemoMessage mip{platform::WM_KEYDOWN, 'M', 1};
  const demo::DemoMessage escape{platform::WM_KEYDOWN, 27, 1};
  EXPECT_TRUE(writer.addFrame(0, 0, &up, 1));
  // With the frame before and the one after, this makes the 22 frames the tests count on. The M
  // key falls in frame 11, because frame 0 is already written.
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(writer.addFrame(16'000'000, 3, i == 10 ? &mip : nullptr, i == 10 ? 1 : 0));
  EXPECT_TRUE(writer.addFrame(16'000'000, 0, &escape, 1));
  EXPECT_TRUE(writer.close());
  return path;
}

}  // namespace

TEST(DemoProgram, HeadlessTimedemoPrintsOneSummaryLine) {
  fixture::TempDir dir;
  const std::string walk = writeWalk(dir);
  for (const char* program : {VANTOREL_PROGRAM, VANTOREL_HEADLESS_PROGRAM}) {
    SCOPED_TRACE(program);
    const ProgramResult result = runProgram(program, "--timedemo " + quoted(walk) + " --headless", dir);
    EXPECT_EQ(result.status, 0) << result.err;
    const std::regex summary(
        "timedemo .*walk\\.demo: 22 frames, [0-9.]+ seconds, [0-9.]+ FPS; frame time ms: min [0-9.]+, "
        "median [0-9.]+, 99th percentile [0-9.]+, max [0-9.]+; [0-9]+ threads?, (avx2|sse2|plain); camera path [0-9a-f]{16}\n");
    // regex_match must cover the whole output, so an extra line before or after the summary fails
    // as well.
    EXPECT_TRUE(std::regex_match(result.out, summary)) << result.out;
    EXPECT_EQ(result.err, "");
  }
}

// A walk that starts in the desktop mode and takes other sizes (one of
// them past the headless screen's) is timed whole by both programs.
TEST(DemoProgram, AHeadlessTimedemoPlaysADesktopWalkWhole) {
  fixture::TempDir dir;
  const std::string path = dir.file("desktop.demo");
  demo::DemoStart start;
  start.desktopMode = true;
  start.width = 1920;
  start.height = 1080;
  demo::DemoWriter writer;
  ASSERT_TRUE(writer.open(path.c_str(), start));
  const demo::DemoMessage up{platform::WM_KEYDOWN, 38, 1};
  const demo::DemoMessage f2{platform::WM_KEYDOWN, 113, 1};
  const demo::DemoMessage f5{platform::WM_KEYDOWN, 116, 1};
  const demo::DemoMessage escape{platform::WM_KEYDOWN, 27, 1};
  ASSERT_TRUE(writer.addFrame(0, 0, &up, 1));
  // Frames 1 to 3 keep the starting size, 4 to 8 are 1000 x 700 and 9 to 12 are 4000 x 3000. F2
  // comes in frame 5, and F5 in frame 9 together with the largest size.
  for (int i = 0; i < 12; ++i) {
    const demo::DemoMessage* key = i == 4 ? &f2 : i == 8 ? &f5 : nullptr;
    const demo::DesktopSize size = i < 3 ? demo::DesktopSize{1920, 1080} : i < 8 ? demo::DesktopSize{1000, 700}
                                                                                 : demo::DesktopSize{4000, 3000};
    ASSERT_TRUE(writer.addFrame(16'000'000, 2, key, key != nullptr ? 1 : 0, {}, size));
  }
  ASSERT_TRUE(writer.addFrame(16'000'000, 0, &escape, 1));
  ASSERT_TRUE(writer.close());
  for (const char* program : {VANTOREL_PROGRAM, VANTOREL_HEADLESS_PROGRAM}) {
    SCOPED_TRACE(program);
    const ProgramResult result = runProgram(program, "--timedemo " + quoted(path) + " --headless", dir);
    EXPECT_EQ(result.status, 0) << result.err;
    // 14 frames are the first one, the twelve of the loop and the one with Escape: the walk was
    // not cut short at a change of size.
    EXPECT_NE(result.out.find("desktop.demo: 14 frames, "), std::string::npos) << result.out;
    EXPECT_EQ(result.err, "");
  }
}

TEST(DemoProgram, TheHeadlessSiblingRunsOnlyHeadlessTimedemos) {
  fixture::TempDir dir;
  const ProgramResult result = runProgram(VANTOREL_HEADLESS_PROGRAM, "--play x.demo", dir);
  EXPECT_EQ(result.status, 2);
  // Only the first line is compared; more text may follow it. The demo named here is never
  // created, so the refusal has to come from the options alone.
  EXPECT_EQ(result.err.substr(0, result.err.find('\n')),
            "vantorel: this program runs only '--timedemo FILE --headless'");
}

TEST(DemoProgram, BadDemoFilesEndWithTheirFaultAndStatusOne) {
  fixture::TempDir dir;
  const std::string walk = writeWalk(dir);
  const std::string good = readText(walk);
  struct Case {
    const char* name;
    size_t offset;   // where the damage goes
    std::vector<uint8_t> bytes;
    bool cut;        // the file ends at offset instead
    const char* fault;
  };
  // Frame 0 takes two records, its own and the one of its key message, so frame 1 begins after
  // both.
  const size_t frame1 = demo::kHeaderBytes + 2 * demo::kRecordBytes;
  // Numbers are stored low byte first. The 1 written into the key message's second code byte turns
  // 38 into 38 + 256 = 294; 0x81, 2 is 641 in place of 640; 0x80 in the step's highest byte sets
  // its sign. The offsets depend on the layout and on writeWalk, so a change to either must be
  // followed here.
  const Case cases[] = {
      {"wrong magic", 0, {'N', 'O'}, false, "not a demo file (wrong magic word)"},
      {"newer version", 8, {9, 0, 0, 0}, false, "format version 9 is newer than this program's 3"},
      {"truncated", good.size() - 3, {}, true, "truncated (the last record is cut)"},
      {"frame count", 20, {23, 0, 0, 0}, false, "frame count 23 does not match the 22 frames present"},
      {"negative step", frame1 + 15, {0x80}, false, "frame 1: negative time step"},
      {"key code", demo::kHeaderBytes + demo::kRecordBytes + 9, {1}, false, "frame 0: key code 294 above 255"},
      {"display mode", 32, {0x81, 2}, false, "display mode 641x480 is not one of the six"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = c.cut ? good.substr(0, c.offset) : good;
    // Overwrites in place, so the length stays that of the good file. The cut case has no bytes
    // and skips this loop.
    for (size_t i = 0; i < c.bytes.size(); ++i) bytes[c.offset + i] = static_cast<char>(c.bytes[i]);
    const std::string path = dir.file("bad.demo");
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // program opens it.
    std::ofstream(path, std::ios::binary) << bytes;
    for (const char* options : {"--timedemo", "--play"}) {
      SCOPED_TRACE(options);
      // Playing needs the main program, as the headless sibling refuses --play; the timedemo goes
      // to the sibling directly. Both must report the same fault in the same words.
      const char* program = std::string(options) == "--play" ? VANTOREL_PROGRAM : VANTOREL_HEADLESS_PROGRAM;
      const std::string headless = std::string(options) == "--play" ? "" : " --headless";
      const ProgramResult result = runProgram(program, std::string(options) + " " + quoted(path) + headless, dir);
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(result.err, "vantorel: " + path + ": " + c.fault + "\n");
      EXPECT_EQ(result.out, "");
    }
  }
  const ProgramResult missing = runProgram(VANTOREL_PROGRAM, "--play " + quoted(dir.file("none.demo")), dir);
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "vantorel: " + dir.file("none.demo") + ": cannot open the demo file: No such file or directory\n");
  const ProgramResult unwritable = runProgram(VANTOREL_PROGRAM, "--record /nonexistent-folder/w.demo", dir);
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_EQ(unwritable.err, "vantorel: /nonexistent-folder/w.demo: cannot create the demo file: No such file or directory\n");
}

// What is not a demo file is refused at once with one line, however it
// would behave when read: a FIFO without a writer, a folder, an endless
// device.
TEST(DemoProgram, WhatIsNotARegularFileIsRefusedWithoutWaiting) {
  fixture::TempDir dir;
  const std::string fifo = dir.file("pipe.demo");
  ASSERT_TRUE(fixture::makeFifo(fifo));
  struct Case {
    std::string path;
    const char* reason;
  };
  const Case cases[] = {
      {fifo, "not a regular file"},
      {dir.path().string(), "Is a directory"},
      {"/dev/zero", "not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // A program that waited on the pipe or read the device without end would be stopped by the
    // time limit, and its status would not be 1.
    const ProgramResult result = runProgram(VANTOREL_PROGRAM, "--play " + quoted(c.path), dir);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "vantorel: " + c.path + ": cannot open the demo file: " + c.reason + "\n");
  }
}

// Without a display the walk never starts: the demo already in the file
// stays, whole, and nothing is left beside it.
TEST(DemoProgram, ARecordingThatCannotStartLeavesTheOldDemo) {
  fixture::TempDir dir;
  const std::string walk = writeWalk(dir);
  // Taken before the run, to compare byte for byte with what the failed recording leaves.
  const std::string old = readText(walk);
  const ProgramResult result = runProgram(VANTOREL_PROGRAM, "--record " + quoted(walk), dir);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(readText(walk), old);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.push_back(entry.path().filename());
  // A directory is listed in no particular order, so the names are sorted before the comparison.
  std::sort(names.begin(), names.end());
  // The two text files are runProgram's own redirected outputs. Any other name beside the demo
  // would be something the recording left behind.
  EXPECT_EQ(names, (std::vector<std::string>{"err.txt", "out.txt", "walk.demo"}));
}
