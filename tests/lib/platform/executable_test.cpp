// The executable's own path: absolute, naming this very test program, and
// pointing at a file that exists.
#include "lib/platform/i_executable.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(ExecutablePath, NamesThisTestProgram) {
  const std::filesystem::path path = platform::executablePath();
  ASSERT_FALSE(path.empty());
  EXPECT_TRUE(path.is_absolute()) << path;
  EXPECT_EQ(path.filename(), "platform_executable_tests");
  EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
}
