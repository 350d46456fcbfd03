// The reason the file services give for a failure: the system's own words
// for what really went wrong, kept until the next failure, and the injected
// faults standing in for those a test run as root cannot cause.
#include "lib/platform/i_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "lib/platform/i_file_write.h"
#include "lib/platform/testing/file_faults.h"
#include "tests/lib/image/fifo.h"

namespace {

namespace fs = std::filesystem;

struct TempFolder {
  TempFolder() {
    path = fs::temp_directory_path() / ("file_services_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                        "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempFolder() { fs::remove_all(path); }
  fs::path path;
};

struct OpenCase {
  const char* what;
  int fault;  // the error code injected
  const char* expectedReason;
};

TEST(FileReason, OpenFailuresSayWhy) {
  TempFolder folder;
  const fs::path present = folder.path / "present.bmp";
  std::ofstream(present) << "bytes";
  const fs::path fifo = folder.path / "pipe";
  ASSERT_TRUE(fixture::makeFifo(fifo.string()));

  // Real faults first: each is caused for real and named by the system.
  const struct {
    fs::path name;
    const char* expectedReason;
  } real[] = {
      {folder.path / "absent.bmp", "No such file or directory"},
      {folder.path / "absent" / "inner.bmp", "No such file or directory"},
      {present / "inner.bmp", "Not a directory"},
      {folder.path, "Is a directory"},
      {fifo, "not a regular file"},
      {"/dev/null", "not a regular file"},
  };
  for (const auto& c : real) {
    EXPECT_EQ(platform::openRegularFileForReading(c.name.c_str()), nullptr) << c.name;
    EXPECT_STREQ(platform::lastFileErrorText(), c.expectedReason) << c.name;
  }

  // Injected faults: the next open fails with the fault's reason, once.
  const OpenCase injected[] = {
      {"denied", EACCES, "Permission denied"},
      {"missing", ENOENT, "No such file or directory"},
      {"full", ENOSPC, "No space left on device"},
      {"read-only", EROFS, "Read-only file system"},
  };
  const platform::faults::ClearedAtEnd clearFaults;
  for (const OpenCase& c : injected) {
    platform::faults::failStep(platform::FileStep::kOpenForReading, c.fault);
    EXPECT_EQ(platform::openRegularFileForReading(present.c_str()), nullptr) << c.what;
    EXPECT_STREQ(platform::lastFileErrorText(), c.expectedReason) << c.what;
    std::FILE* again = platform::openRegularFileForReading(present.c_str());
    EXPECT_NE(again, nullptr) << c.what << ": the fault holds for one operation only";
    if (again != nullptr) std::fclose(again);
  }
}

TEST(FileReason, SuccessKeepsTheLastReasonAndNotedStreamFailuresReplaceIt) {
  TempFolder folder;
  const fs::path present = folder.path / "present.bmp";
  std::ofstream(present) << "bytes";
  EXPECT_EQ(platform::openRegularFileForReading((folder.path / "absent").c_str()), nullptr);
  std::FILE* stream = platform::openRegularFileForReading(present.c_str());
  ASSERT_NE(stream, nullptr);
  std::fclose(stream);
  EXPECT_STREQ(platform::lastFileErrorText(), "No such file or directory");

  // A failing C stream call, noted at once, becomes the reason.
  std::FILE* full = std::fopen("/dev/full", "wb");
  ASSERT_NE(full, nullptr);
  std::setvbuf(full, nullptr, _IONBF, 0);
  EXPECT_NE(std::fputc('x', full), 'x');
  platform::noteFileError();
  std::fclose(full);
  EXPECT_STREQ(platform::lastFileErrorText(), "No space left on device");
}

std::string contents(const fs::path& path) {
  std::ifstream stream(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

TEST(ReplaceFile, WritesWholeOrLeavesTheOldFileAndSaysWhy) {
  TempFolder folder;
  const fs::path target = folder.path / "out.bmp";
  const std::string fresh = "new bytes";

  // A new name, then the same name again: the file holds exactly the bytes.
  ASSERT_TRUE(platform::replaceFile(target.c_str(), fresh.data(), fresh.size()));
  ASSERT_TRUE(platform::replaceFile(target.c_str(), "old", 3));
  EXPECT_EQ(contents(target), "old");

  const struct {
    const char* what;
    fs::path path;
    platform::FileStep step;
    int fault;  // 0: none injected
    const char* expectedReason;
  } cases[] = {
      {"no folder", folder.path / "absent" / "out.bmp", platform::FileStep::kCreate, 0, "No such file or directory"},
      {"a folder in the way", folder.path, platform::FileStep::kCreate, 0, "Is a directory"},
      {"a full device", "/dev/full", platform::FileStep::kCreate, 0, "No space left on device"},
      {"denied", target, platform::FileStep::kCreate, EACCES, "Permission denied"},
      {"read-only", target, platform::FileStep::kCreate, EROFS, "Read-only file system"},
      {"full", target, platform::FileStep::kWrite, ENOSPC, "No space left on device"},
      {"a failed sync", target, platform::FileStep::kSync, EIO, "Input/output error"},
      {"a failed rename", target, platform::FileStep::kRename, EXDEV, "Invalid cross-device link"},
  };
  const platform::faults::ClearedAtEnd clearFaults;
  for (const auto& c : cases) {
    if (c.fault != 0) platform::faults::failStep(c.step, c.fault);
    EXPECT_FALSE(platform::replaceFile(c.path.c_str(), fresh.data(), fresh.size())) << c.what;
    EXPECT_STREQ(platform::lastFileErrorText(), c.expectedReason) << c.what;
  }
  EXPECT_EQ(contents(target), "old") << "a failed replacement keeps the old file";
  // Nothing but the one file is left in the folder: no half-written file.
  int entries = 0;
  for (const auto& entry : fs::directory_iterator(folder.path)) entries += entry.path() == target ? 1 : 100;
  EXPECT_EQ(entries, 1);
}

TEST(ReplaceFile, ADeviceOrAPipeIsWrittenInPlaceNotReplaced) {
  TempFolder folder;
  const fs::path fifo = folder.path / "pipe";
  ASSERT_TRUE(fixture::makeFifo(fifo.string()));
  // No reader: refused at once instead of waiting for one, and the pipe stays.
  EXPECT_FALSE(platform::replaceFile(fifo.c_str(), "x", 1));
  EXPECT_STREQ(platform::lastFileErrorText(), "No such device or address");
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_TRUE(platform::replaceFile("/dev/null", "x", 1));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

}  // namespace
