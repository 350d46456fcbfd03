// Whole-file loading: contents, independence of two loads, the one report
// for a file that cannot be opened, empty files, files too large for a
// 32-bit size, and names that are not regular files (a FIFO, a directory, a
// device), which are refused without blocking.
#include "lib/image/file_loader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "lib/diag/error_sink.h"
#include "lib/platform/i_file.h"
#include "lib/platform/testing/file_faults.h"
#include "tests/lib/image/fifo.h"
#include "tests/lib/image/temp_dir.h"
#include "tools/bmp_writer/bmp_writer.h"

namespace {

// Two loads of one file, through KRVLoadFile and through fileLoader.open, must give equal contents
// in separate buffers. The bytes are i * 7 cut to 8 bits, so byte 36 is 252 and byte 37 is 259 -
// 256 = 3; the pattern repeats only after 256 bytes, so a read shifted by less than that shows up.
TEST(FileLoader, ReadsTheWholeFileTwiceIndependently) {
  fixture::TempDir dir;
  std::vector<uint8_t> contents;
  for (int i = 0; i < 1000; ++i) contents.push_back(static_cast<uint8_t>(i * 7));
  contents[10] = 0;  // binary mode: zero bytes and line ends pass unchanged
  contents[11] = '\r';
  contents[12] = '\n';
  ASSERT_TRUE(bmpw::writeFile(dir.file("data.bin"), contents));

  KRVFileData* first = KRVLoadFile(dir.file("data.bin").c_str());
  KRVFileData* second = fileLoader.open(dir.file("data.bin").c_str());
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->refCount, 1);
  uint8_t* bytes = nullptr;
  // Starts at -1, so a getBuffer that leaves it unset stops the test before a vector is built from
  // the pointers.
  int32_t size = -1;
  first->getBuffer(&bytes, &size);
  ASSERT_EQ(size, 1000);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + size), contents);
  EXPECT_NE(first->bytes, second->bytes);
  EXPECT_EQ(std::memcmp(first->bytes, second->bytes, 1000), 0);
  // Byte 0 goes from 0 to 255 in the first buffer only; if the two loads shared storage, the
  // second would change too.
  first->bytes[0] ^= 0xFF;
  EXPECT_EQ(second->bytes[0], contents[0]);
  // Each load hands its caller one reference. Releasing the last one returns false, and the
  // pointer must not be used afterwards.
  EXPECT_FALSE(first->releaseRef());
  EXPECT_FALSE(second->releaseRef());
}

TEST(FileLoader, MissingFileGivesOneReportWithTheName) {
  // The sink is global and keeps its last message. Overwriting it first means that a message left
  // by an earlier load cannot satisfy the check below.
  errorSink.report("before");
  const std::string name = "no-such-dir/no-such-file.bmp";
  EXPECT_EQ(KRVLoadFile(name.c_str()), nullptr);
  EXPECT_STREQ(errorSink.lastMessage(), ("Could not open file : " + name).c_str());
}

// The message is the same for every cause; only fileLoader.failure tells them apart. The third
// case needs an injected fault because its file exists and would otherwise load.
TEST(FileLoader, AFailedOpenKeepsTheSystemsReasonBesideTheUnchangedMessage) {
  fixture::TempDir dir;
  const std::string present = dir.file("present.bmp");
  ASSERT_TRUE(bmpw::writeFile(present, std::vector<uint8_t>(4, 1)));
  const struct {
    std::string name;
    int fault;  // the error code injected; 0: none
    const char* reason;
  } cases[] = {
      {dir.file("absent.bmp"), 0, "No such file or directory"},
      {dir.path().string(), 0, "Is a directory"},
      {present, EACCES, "Permission denied"},
  };
  const platform::faults::ClearedAtEnd clearFaults;
  for (const auto& c : cases) {
    // Set directly before the load it is meant for. One load uses it up: the same path loads
    // normally after the loop.
    if (c.fault != 0) platform::faults::failStep(platform::FileStep::kOpenForReading, c.fault);
    EXPECT_EQ(KRVLoadFile(c.name.c_str()), nullptr) << c.name;
    EXPECT_STREQ(errorSink.lastMessage(), ("Could not open file : " + c.name).c_str());
    EXPECT_EQ(fileLoader.failure, c.reason) << c.name;
  }
  KRVFileData* data = KRVLoadFile(present.c_str());
  ASSERT_NE(data, nullptr);
  data->releaseRef();
  // Without clearing on success, the "Permission denied" of the last case would still be here.
  EXPECT_EQ(fileLoader.failure, "") << "a load that worked leaves no reason behind";
}

TEST(FileLoader, NullNameIsReported) {
  errorSink.report("before");
  // A null name is a failure like any other: the result is null and the text "(null)" stands in
  // for the name.
  EXPECT_EQ(fileLoader.open(nullptr), nullptr);
  EXPECT_STREQ(errorSink.lastMessage(), "Could not open file : (null)");
}

// An empty file is a success with size 0, not a null result, so callers can tell it from a file
// that could not be opened.
TEST(FileLoader, EmptyFileGivesEmptyData) {
  fixture::TempDir dir;
  ASSERT_TRUE(bmpw::writeFile(dir.file("empty.bmp"), {}));
  KRVFileData* data = KRVLoadFile(dir.file("empty.bmp").c_str());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->size, 0);
  data->releaseRef();
}

TEST(FileLoader, FileOfTwoGigabytesIsRefused) {
  fixture::TempDir dir;
  const std::string name = dir.file("huge.bmp");
  // A sparse file of 2^31 bytes: one byte more than a 32-bit signed size holds.
  { std::FILE* stream = std::fopen(name.c_str(), "wb"); ASSERT_NE(stream, nullptr); std::fclose(stream); }
  std::error_code error;
  // The overload with an error code does not throw, so a file system that cannot hold such a file
  // skips the test instead of failing it.
  std::filesystem::resize_file(name, uint64_t{1} << 31, error);
  if (error) GTEST_SKIP() << "no sparse file here: " << error.message();

  std::FILE* stream = std::fopen(name.c_str(), "rb");
  ASSERT_NE(stream, nullptr);
  // 2^31 is 2147483648 and INT32_MAX is 2147483647, so the size does not fit and -1 is given
  // instead of a wrapped negative number.
  EXPECT_EQ(KRVFileSize(stream), -1);
  std::fclose(stream);

  errorSink.report("before");
  EXPECT_EQ(KRVLoadFile(name.c_str()), nullptr);
  EXPECT_STREQ(errorSink.lastMessage(), ("Could not open file : " + name).c_str());

  // One byte less still has a size.
  std::filesystem::resize_file(name, (uint64_t{1} << 31) - 1);
  stream = std::fopen(name.c_str(), "rb");
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(KRVFileSize(stream), INT32_MAX);
  std::fclose(stream);
}

TEST(FileLoader, FileSizeKeepsTheStreamPosition) {
  fixture::TempDir dir;
  ASSERT_TRUE(bmpw::writeFile(dir.file("ten.bin"), std::vector<uint8_t>(10, 1)));
  std::FILE* stream = std::fopen(dir.file("ten.bin").c_str(), "rb");
  ASSERT_NE(stream, nullptr);
  // Measuring a size by seeking to the end would leave the stream at 10; the caller's position 3
  // has to be restored.
  std::fseek(stream, 3, SEEK_SET);
  EXPECT_EQ(KRVFileSize(stream), 10);
  EXPECT_EQ(std::ftell(stream), 3);
  std::fclose(stream);
}

// Existing names can still be unusable: /dev/zero never ends, and a FIFO has no size to allocate
// for. All of them get the ordinary failure message.
TEST(FileLoader, NamesThatAreNotRegularFilesAreRefused) {
  fixture::TempDir dir;
  const std::string fifo = dir.file("bricks_regular.bmp");
  ASSERT_TRUE(fixture::makeFifo(fifo));
  std::filesystem::create_directory(dir.file("folder.bmp"));
  const std::string names[] = {fifo, dir.file("folder.bmp"), "/dev/null", "/dev/zero"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    errorSink.report("before");
    // Opening a FIFO that no one writes to can block for ever; a load that
    // is still running after the guard is let go by opening the other end.
    auto load = std::async(std::launch::async, [&name] { return KRVLoadFile(name.c_str()); });
    if (load.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      ADD_FAILURE() << "the load blocked";
      std::ofstream writer(name);
    }
    // This waits for the loading thread without a limit, which is why a blocked load has to be let
    // go first.
    KRVFileData* data = load.get();
    EXPECT_EQ(data, nullptr);
    if (data != nullptr) data->releaseRef();
    EXPECT_STREQ(errorSink.lastMessage(), ("Could not open file : " + name).c_str());
  }
}

// The regular-file rule applies to what the name leads to, so a link is followed and the size is
// the 7 bytes of its target.
TEST(FileLoader, SymbolicLinkToARegularFileLoads) {
  fixture::TempDir dir;
  ASSERT_TRUE(bmpw::writeFile(dir.file("real.bmp"), std::vector<uint8_t>(7, 3)));
  std::filesystem::create_symlink(dir.file("real.bmp"), dir.file("link.bmp"));
  KRVFileData* data = KRVLoadFile(dir.file("link.bmp").c_str());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->size, 7);
  data->releaseRef();
}

TEST(FileData, SetBufferReplacesAndFreesTheOldBuffer) {
  auto* data = new KRVFileData;
  EXPECT_EQ(data->bytes, nullptr);
  EXPECT_EQ(data->size, 0);
  data->allocate(16);
  ASSERT_NE(data->bytes, nullptr);
  EXPECT_EQ(data->size, 16);
  // The block comes from malloc because the data object takes it over and frees it; the test
  // itself only releases its reference.
  auto* replacement = static_cast<uint8_t*>(std::malloc(4));
  data->setBuffer(replacement, 4);  // the 16 bytes are freed (LeakSanitizer would say otherwise)
  uint8_t* bytes = nullptr;
  int32_t size = 0;
  data->getBuffer(&bytes, &size);
  EXPECT_EQ(bytes, replacement);
  EXPECT_EQ(size, 4);
  data->releaseRef();
}

}  // namespace
