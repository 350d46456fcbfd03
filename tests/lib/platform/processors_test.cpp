// The processors the process may use: the quota texts of both cgroup
// versions, hostile ones included, and the walk from the process's cgroup
// up to the root over fixture trees, so no real cgroup is needed; the
// affinity mask's numbers and pinning to one of them.
#include "lib/platform/i_processors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/lib/image/temp_dir.h"

namespace {

TEST(CpuQuota, CpuMaxTexts) {
  struct Case {
    const char* text;
    int processors;
  };
  const Case cases[] = {
      {"100000 100000\n", 1},  {"200000 100000", 2},     {"150000 100000\n", 1},   {"50000 100000\n", 1},
      {"800000 100000\n", 8},  {"max 100000\n", 0},      {"max\n", 0},             {"", 0},
      {"100000\n", 0},         {"-1 100000\n", 0},       {"100000 0\n", 0},        {"abc 100000\n", 0},
      {"100000 100000 7\n", 0}, {"1e6 100000\n", 0},     {"99999999999999999999 1\n", 0},
      {"9223372036854775807 1\n", 2147483647},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::processorsOfCpuMax(c.text), c.processors) << "'" << c.text << "'";
}

TEST(CpuQuota, CfsQuotaTexts) {
  struct Case {
    const char* quota;
    const char* period;
    int processors;
  };
  const Case cases[] = {
      {"100000\n", "100000\n", 1}, {"400000\n", "100000\n", 4}, {"-1\n", "100000\n", 0}, {"25000", "100000", 1},
      {"", "100000", 0},           {"100000", "", 0},           {"x", "100000", 0},      {"100000", "0", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::processorsOfCfsQuota(c.quota, c.period), c.processors) << c.quota << " / " << c.period;
}

// A cgroup file system in a temporary folder.
class CgroupTree : public ::testing::Test {
 protected:
  void write(const std::string& relative, const std::string& text) {
    const std::filesystem::path path = dir.path() / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  int quota() { return platform::cgroupQuotaProcessors(dir.path().string() + "/fs", dir.file("self")); }
  fixture::TempDir dir;
};

TEST_F(CgroupTree, VersionTwoTakesTheTightestQuotaOnTheWayUp) {
  write("self", "0::/machine.slice/box.scope\n");
  write("fs/machine.slice/box.scope/cpu.max", "max 100000\n");
  write("fs/machine.slice/cpu.max", "300000 100000\n");
  write("fs/cpu.max", "max 100000\n");
  EXPECT_EQ(quota(), 3);
  write("fs/machine.slice/box.scope/cpu.max", "100000 100000\n");
  EXPECT_EQ(quota(), 1);
}

TEST_F(CgroupTree, VersionTwoInsideAContainerReadsItsOwnRoot) {
  // A cgroup namespace shows the container's own cgroup as "/".
  write("self", "0::/\n");
  write("fs/cpu.max", "200000 100000\n");
  EXPECT_EQ(quota(), 2);
}

TEST_F(CgroupTree, VersionOneReadsTheCpuController) {
  // A path that does not exist under the mount (no cgroup namespace) falls
  // back to the mount's root.
  write("self", "12:memory:/docker/abc\n4:cpu,cpuacct:/docker/abc\n0::/\n");
  write("fs/cpu,cpuacct/cpu.cfs_quota_us", "200000\n");
  write("fs/cpu,cpuacct/cpu.cfs_period_us", "100000\n");
  EXPECT_EQ(quota(), 2);
  write("fs/cpu,cpuacct/docker/abc/cpu.cfs_quota_us", "100000\n");
  write("fs/cpu,cpuacct/docker/abc/cpu.cfs_period_us", "100000\n");
  EXPECT_EQ(quota(), 1);
}

TEST_F(CgroupTree, NoQuotaWhereNothingLimitsOrNothingCanBeRead) {
  struct Case {
    const char* self;
    const char* file;
    const char* text;
  };
  const Case cases[] = {
      {"0::/a\n", "fs/a/cpu.max", "max 100000\n"},
      {"0::/a\n", "fs/b/cpu.max", "100000 100000\n"},  // another cgroup's
      {"3:cpu:/\n", "fs/cpu/cpu.cfs_quota_us", "-1\n"},
      {"3:cpuacct:/\n", "fs/cpuacct/cpu.cfs_quota_us", "100000\n"},  // not the cpu controller
      {"garbage without colons", "fs/cpu.max", "100000 100000\n"},
      {"0::relative\n", "fs/cpu.max", "100000 100000\n"},
      {"", "fs/cpu.max", "100000 100000\n"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(dir.path());
    write("self", c.self);
    write(c.file, c.text);
    EXPECT_EQ(quota(), 0) << c.self << " " << c.file;
  }
  std::filesystem::remove_all(dir.path());
  EXPECT_EQ(quota(), 0);  // no files at all
}

TEST(Processors, TheCountHonoursTheMaskAndThePinnedThreadStaysOnItsProcessor) {
  const std::vector<int> ids = platform::usableProcessorIds();
  ASSERT_FALSE(ids.empty());
  EXPECT_GE(platform::usableProcessorCount(), 1);
  EXPECT_LE(platform::usableProcessorCount(), static_cast<int>(ids.size()));
  std::vector<int> seen;
  std::thread pinned([&] {
    if (platform::pinCurrentThread(ids.back())) seen = platform::usableProcessorIds();
  });
  pinned.join();
  EXPECT_EQ(seen, std::vector<int>{ids.back()});
  EXPECT_FALSE(platform::pinCurrentThread(-1));
}

}  // namespace
