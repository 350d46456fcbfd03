// The file-writing service: folders made with the mode asked for, new files
// that never replace one (also where the file system has no hard links),
// temporary files of ended writers removed at the next save and those of
// running ones kept, and a writer killed mid-save that leaves nothing the
// next save does not clear.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "lib/platform/i_file.h"
#include "lib/platform/i_file_write.h"
#include "lib/platform/testing/file_faults.h"
#include "lib/platform/testing/processes.h"
#include "tests/lib/image/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string contentsOf(const std::string& path) {
  std::ifstream stream(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(stream), {});
}

std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Folders, MadeWithTheirParentsAndTheModeGivenUnlessAFileIsInTheWay) {
  const struct {
    unsigned mode;
    fs::perms never;  // bits the folder must not have, whatever the umask
  } cases[] = {
      {0700, fs::perms::group_all | fs::perms::others_all},
      {0755, fs::perms::group_write | fs::perms::others_write},
  };
  for (const auto& c : cases) {
    fixture::TempDir dir;
    std::string problem;
    const std::string deep = dir.file("a/b/c");
    ASSERT_TRUE(platform::makeFolders(deep, c.mode, problem)) << problem;
    for (const std::string& part : {dir.file("a"), dir.file("a/b"), deep}) {
      ASSERT_TRUE(fs::is_directory(part)) << part;
      const fs::perms perms = fs::status(part).permissions();
      EXPECT_EQ(perms & c.never, fs::perms::none) << part << " mode " << std::oct << c.mode;
      EXPECT_EQ(perms & fs::perms::owner_all, fs::perms::owner_all) << part;
    }
    EXPECT_TRUE(platform::makeFolders(deep, c.mode, problem)) << "an existing folder is fine";
    std::ofstream(dir.file("file")) << "x";
    EXPECT_FALSE(platform::makeFolders(dir.file("file/sub"), c.mode, problem));
    EXPECT_EQ(problem, "cannot create folder " + dir.file("file") + ": Not a directory");
  }
}

TEST(NewFiles, NeverReplaceAFileAndLeaveNothingBehind) {
  fixture::TempDir dir;
  const std::string folder = dir.path().string();
  std::ofstream(dir.file("shot.png")) << "older";
  std::string path;
  std::string problem;
  const std::vector<uint8_t> first{1, 2, 3};
  const std::vector<uint8_t> second{4, 5};
  ASSERT_TRUE(platform::saveNewFile(folder, "shot", ".png", first, path, problem)) << problem;
  EXPECT_EQ(path, dir.file("shot-2.png"));
  ASSERT_TRUE(platform::saveNewFile(folder, "shot", ".png", second, path, problem)) << problem;
  EXPECT_EQ(path, dir.file("shot-3.png"));
  EXPECT_EQ(contentsOf(dir.file("shot.png")), "older");
  EXPECT_EQ(contentsOf(dir.file("shot-2.png")), "\x01\x02\x03");
  EXPECT_EQ(contentsOf(dir.file("shot-3.png")), "\x04\x05");
  EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"shot-2.png", "shot-3.png", "shot.png"}))
      << "a temporary file was left";

  EXPECT_FALSE(platform::saveNewFile(dir.file("missing"), "shot", ".png", first, path, problem));
  EXPECT_EQ(problem.rfind("cannot create " + dir.file("missing/shot.tmp-"), 0), 0u) << problem;
  EXPECT_NE(problem.find("No such file or directory"), std::string::npos) << problem;
}

// Where link() is refused the way file systems without hard links refuse
// it, the name is claimed by an exclusive create instead: the save still
// works, still skips taken names and still replaces nothing.
TEST(NewFiles, FallBackToAnExclusiveCreateWhereHardLinksFail) {
  const struct {
    const char* what;
    int linkError;
  } cases[] = {
      {"vfat", EPERM},           {"no links here", EOPNOTSUPP}, {"not supported", ENOTSUP},
      {"another device", EXDEV}, {"no such call", ENOSYS},       {"one link per file", EMLINK},
  };
  const platform::faults::ClearedAtEnd clearFaults;
  for (const auto& c : cases) {
    fixture::TempDir dir;
    std::ofstream(dir.file("shot.png")) << "older";
    std::ofstream(dir.file("shot-2.png")) << "old too";
    platform::faults::failStep(platform::FileStep::kLink, c.linkError, 1000);
    std::string path;
    std::string problem;
    ASSERT_TRUE(platform::saveNewFile(dir.path().string(), "shot", ".png", {7, 8, 9}, path, problem))
        << c.what << ": " << problem;
    EXPECT_EQ(path, dir.file("shot-3.png")) << c.what;
    EXPECT_EQ(contentsOf(path), "\x07\x08\x09") << c.what;
    EXPECT_EQ(contentsOf(dir.file("shot.png")), "older") << c.what;
    EXPECT_EQ(contentsOf(dir.file("shot-2.png")), "old too") << c.what;
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"shot-2.png", "shot-3.png", "shot.png"})) << c.what;
  }

  // Any other refusal of link() is a failure that says why and leaves nothing.
  fixture::TempDir dir;
  platform::faults::failStep(platform::FileStep::kLink, EACCES, 1000);
  std::string path;
  std::string problem;
  EXPECT_FALSE(platform::saveNewFile(dir.path().string(), "shot", ".png", {1}, path, problem));
  EXPECT_EQ(problem, "cannot save " + dir.file("shot.png") + ": Permission denied");
  EXPECT_TRUE(namesIn(dir.path()).empty());

  // A fallback whose rename fails takes its claim of the name back.
  platform::faults::failStep(platform::FileStep::kLink, EPERM, 1000);
  platform::faults::failStep(platform::FileStep::kRename, EIO);
  EXPECT_FALSE(platform::saveNewFile(dir.path().string(), "shot", ".png", {1}, path, problem));
  EXPECT_EQ(problem, "cannot save " + dir.file("shot.png") + ": Input/output error");
  EXPECT_TRUE(namesIn(dir.path()).empty());
}

// A replaced file keeps its permissions (a settings file the user made
// private stays private) and a symbolic link to it stays a link; a write
// cut off part way, by a disk that fills, leaves the old file whole.
TEST(ReplacedFiles, KeepTheirPermissionsTheirLinksAndOnAFullDiskTheirBytes) {
  for (const fs::perms perms : {fs::perms::owner_read | fs::perms::owner_write,
                                fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read}) {
    fixture::TempDir dir;
    const std::string path = dir.file("vantorel.conf");
    std::ofstream(path) << "old";
    fs::permissions(path, perms);
    ASSERT_TRUE(platform::replaceFile(path.c_str(), "new", 3)) << platform::lastFileErrorText();
    EXPECT_EQ(fs::status(path).permissions(), perms);
    EXPECT_EQ(contentsOf(path), "new");
  }

  fixture::TempDir dir;
  const std::string kept = dir.file("dotfiles.conf");
  const std::string link = dir.file("vantorel.conf");
  std::ofstream(kept) << "old";
  fs::create_symlink(kept, link);
  ASSERT_TRUE(platform::replaceFile(link.c_str(), "new", 3)) << platform::lastFileErrorText();
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(contentsOf(kept), "new");

  const platform::faults::ClearedAtEnd clearFaults;
  const std::string whole(100000, 'w');
  platform::faults::failWritesAfter(4096, ENOSPC);
  EXPECT_FALSE(platform::replaceFile(kept.c_str(), whole.data(), whole.size()));
  EXPECT_STREQ(platform::lastFileErrorText(), "No space left on device");
  EXPECT_EQ(contentsOf(kept), "new");
  EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"dotfiles.conf", "vantorel.conf"}));
}

// Each way of saving: the settings' and tools' replacement, a demo's new
// version, a screenshot's new file.
const struct Save {
  const char* what;
  bool (*save)(const fixture::TempDir& dir);
} kSaves[] = {
    {"replaceFile",
     [](const fixture::TempDir& dir) { return platform::replaceFile(dir.file("vantorel.conf").c_str(), "x", 1); }},
    {"NewFileVersion",
     [](const fixture::TempDir& dir) {
       platform::NewFileVersion version;
       const uint8_t byte = 'x';
       return version.create(dir.file("walk.demo").c_str()) && version.writeAt(0, &byte, 1) && version.putInPlace();
     }},
    {"saveNewFile",
     [](const fixture::TempDir& dir) {
       std::string path;
       std::string problem;
       return platform::saveNewFile(dir.path().string(), "shot", ".png", {1}, path, problem);
     }},
};

TEST(TemporaryFiles, ThoseOfEndedWritersGoAtTheNextSaveThoseOfRunningOnesStay) {
  const int ended = platform::processes::endedProcessId();
  ASSERT_GT(ended, 0);
  const int running = platform::processes::parentProcessId();
  const std::string dead = std::to_string(ended);
  const std::string live = std::to_string(running);
  for (const Save& save : kSaves) {
    fixture::TempDir dir;
    const std::vector<std::string> removed = {
        "vantorel.conf.tmp-" + dead + "-1234-0",
        "shot.png.tmp-" + dead + "-99-17",
        "walk.demo.tmp-" + dead + "-5-2",
    };
    const std::vector<std::string> kept = {
        "vantorel.conf.tmp-" + live + "-1234-0",  // its writer may be saving right now
        "notes.tmp-" + dead,                      // not a name the service makes
        "notes.tmp-" + dead + "-x-1",
        "vantorel.conf.tmp-" + dead + "-1234-0.bak",
        "vantorel.conf",
    };
    for (const std::string& name : removed) std::ofstream(dir.file(name)) << "half";
    for (const std::string& name : kept) std::ofstream(dir.file(name)) << "theirs";
    fs::create_directory(dir.file("folder.tmp-" + dead + "-1-1"));  // only files are removed
    ASSERT_TRUE(save.save(dir)) << save.what << ": " << platform::lastFileErrorText();
    for (const std::string& name : removed) EXPECT_FALSE(fs::exists(dir.file(name))) << save.what << ": " << name;
    for (const std::string& name : kept) EXPECT_TRUE(fs::exists(dir.file(name))) << save.what << ": " << name;
    EXPECT_TRUE(fs::is_directory(dir.file("folder.tmp-" + dead + "-1-1"))) << save.what;
  }
}

// A writer killed at a random moment of its saves leaves the file whole
// (old or new) and at most its one temporary file, which the next save of
// any process removes.
TEST(TemporaryFiles, AWriterKilledMidSaveLeavesAtMostATemporaryThatTheNextSaveRemoves) {
  constexpr size_t kBytes = 1 << 20;
  std::mt19937 random(20270102);
  int roundsWithATemporary = 0;
  for (int round = 0; round < 20; ++round) {
    fixture::TempDir dir;
    const std::string path = dir.file("vantorel.conf");
    const int writer = platform::processes::startEndlessSaver(path, kBytes);
    ASSERT_GT(writer, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(2000 + random() % 30000));
    ASSERT_TRUE(platform::processes::killAndReap(writer));

    std::vector<std::string> left = namesIn(dir.path());
    const std::string temporaryPrefix = "vantorel.conf.tmp-" + std::to_string(writer) + "-";
    int temporaries = 0;
    for (const std::string& name : left) {
      if (name == "vantorel.conf") {
        const std::string text = contentsOf(path);
        EXPECT_TRUE(text == std::string(kBytes, 'a') || text == std::string(kBytes, 'b')) << "a torn file";
      } else {
        EXPECT_EQ(name.rfind(temporaryPrefix, 0), 0u) << name;
        ++temporaries;
      }
    }
    EXPECT_LE(temporaries, 1);
    roundsWithATemporary += temporaries;

    ASSERT_TRUE(platform::replaceFile(path.c_str(), "next", 4)) << platform::lastFileErrorText();
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"vantorel.conf"});
    EXPECT_EQ(contentsOf(path), "next");
  }
  std::printf("a temporary file was left in %d of 20 rounds\n", roundsWithATemporary);
}

}  // namespace
