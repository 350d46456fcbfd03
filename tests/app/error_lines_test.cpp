// The lines the programs print when they cannot go on: which program, what
// failed, which file, and the system's reason. Each case runs the built
// program as a user would, under a timeout, and compares its standard error.
// Root ignores permission bits, so a denied read runs in a user namespace of
// its own (as an unprivileged user); a read-only or full file system is a
// tmpfs mounted in a mount namespace of its own. Where the system does not
// allow those namespaces the case is skipped, and says so.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/lib/image/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

std::string contents(const std::string& path) {
  std::ifstream stream(path);
  return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

// Runs the shell command line in folder with a settings folder of its own,
// no display, and both streams caught.
ProgramRun run(const fixture::TempDir& dir, const std::string& commandLine) {
  const std::string outFile = dir.file("stdout.txt");
  const std::string errFile = dir.file("stderr.txt");
  const std::string home = dir.file("home");
  fs::create_directories(home);
  const std::string line = "cd " + quoted(dir.path().string()) + " && env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR HOME=" +
                           quoted(home) + " XDG_CONFIG_HOME=" + quoted(home) + " timeout 30 " + commandLine +
                           " >" + quoted(outFile) + " 2>" + quoted(errFile);
  const int raw = std::system(line.c_str());
  ProgramRun result;
  result.status = raw == -1 ? -1 : (raw >> 8) & 0xFF;
  result.out = contents(outFile);
  result.err = contents(errFile);
  return result;
}

bool works(const std::string& probe) { return std::system((probe + " >/dev/null 2>&1").c_str()) == 0; }

// Runs commandLine with a tmpfs mounted at folder (options: "ro", "size=8k").
std::string onTmpfs(const std::string& folder, const std::string& options, const std::string& commandLine) {
  return "unshare -m sh -c " + quoted("mount -t tmpfs -o " + options + " tmpfs " + quoted(folder) + " && exec " + commandLine);
}

TEST(ErrorLines, WithoutADisplayTheLineSaysWhoWhatAndWhy) {
  fixture::TempDir dir;
  const std::string prefix = "vantorel: Error: Could not create window: ";
  const std::string hint = "; add '--headless' to time the demo without a display\n";
  const struct {
    const char* what;
    std::string arguments;
    bool hinted;
  } cases[] = {
      {"the walk", "", false},
      {"a timedemo", "--timedemo " + quoted(VANTOREL_TEST_DEMO), true},
  };
  for (const auto& c : cases) {
    const ProgramRun result = run(dir, quoted(VANTOREL_PROGRAM) + " " + c.arguments);
    EXPECT_EQ(result.status, 1) << c.what;
    ASSERT_EQ(result.err.rfind(prefix, 0), 0u) << c.what << ": " << result.err;
    // One line, with the back end's reason after the kept message.
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << c.what << ": " << result.err;
    EXPECT_GT(result.err.size(), prefix.size() + hint.size()) << c.what << ": no reason in " << result.err;
    const bool hinted = result.err.size() > hint.size() && result.err.substr(result.err.size() - hint.size()) == hint;
    EXPECT_EQ(hinted, c.hinted) << c.what << ": " << result.err;
  }
}

TEST(ErrorLines, FileErrorsNameTheFileAndTheSystemsReason) {
  fixture::TempDir dir;
  ASSERT_EQ(std::system(("cd " + quoted(dir.path().string()) + " && " + quoted(VANTOREL_TEXTURES_TOOL) +
                         " textures >/dev/null")
                            .c_str()),
            0);
  const std::string textures = dir.file("textures");
  const std::string locked = dir.file("locked");
  fs::create_directories(locked);
  fs::copy_file(textures + "/ground.bmp", locked + "/ground.bmp");
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_write);  // no x: nothing inside can be opened
  const std::string sealed = dir.file("sealed.bmp");
  fs::copy_file(textures + "/ground.bmp", sealed);
  fs::permissions(sealed, fs::perms::none);
  const std::string readOnly = dir.file("read_only");
  const std::string full = dir.file("full");
  fs::create_directories(readOnly);
  fs::create_directories(full);

  const bool userNamespace = works("unshare -U true");
  const bool mountNamespace = works(onTmpfs(readOnly, "ro", "true"));
  const std::string texcheck = quoted(VANTOREL_TEXCHECK_TOOL);
  const std::string texturesTool = quoted(VANTOREL_TEXTURES_TOOL);
  const std::string shot = quoted(VANTOREL_SHOT_TOOL);
  const std::string missingFolder = dir.file("nowhere");

  const struct {
    const char* what;
    bool possible;
    std::string commandLine;
    std::string expected;  // the whole of standard error, or of standard output for texcheck's lines
    bool onStandardOutput;
    int status = 1;  // missing textures do not stop the walk
  } cases[] = {
      {"a texture that is not there", true, quoted(VANTOREL_HEADLESS) + " --timedemo " + quoted(VANTOREL_TEST_DEMO) +
                                                " --headless --data " + quoted(missingFolder),
       "vantorel: texture folder '" + missingFolder + "' not found; the walk starts without its textures\n"
       "Could not load texture ground.bmp: Could not open file : " + missingFolder + "/ground.bmp: No such file or directory\n"
       "Could not load texture bricks_regular.bmp: Could not open file : " + missingFolder + "/bricks_regular.bmp: No such file or directory\n"
       "Could not load texture bricks_graffity.bmp: Could not open file : " + missingFolder + "/bricks_graffity.bmp: No such file or directory\n"
       "Could not load texture bricks_copyright.bmp: Could not open file : " + missingFolder + "/bricks_copyright.bmp: No such file or directory\n", false, 0},
      {"a file without read permission", userNamespace, "unshare -U " + texcheck + " " + quoted(sealed),
       sealed + ": error: Could not open file : " + sealed + ": Permission denied\n", true},
      {"a file in a folder without search permission", userNamespace,
       "unshare -U " + texcheck + " " + quoted(locked + "/ground.bmp"),
       locked + "/ground.bmp: error: Could not open file : " + locked + "/ground.bmp: Permission denied\n", true},
      {"a decoded image onto a full device", true, texcheck + " --ppm /dev/full " + quoted(textures + "/ground.bmp"),
       textures + "/ground.bmp: error: cannot write /dev/full: No space left on device\n", true},
      {"textures onto a read-only file system", mountNamespace, onTmpfs(readOnly, "ro", texturesTool + " " + quoted(readOnly)),
       "vantorel-textures: cannot write " + readOnly + "/bricks_regular.bmp: Read-only file system\n"
       "vantorel-textures: cannot write " + readOnly + "/bricks_graffity.bmp: Read-only file system\n"
       "vantorel-textures: cannot write " + readOnly + "/bricks_copyright.bmp: Read-only file system\n"
       "vantorel-textures: cannot write " + readOnly + "/ground.bmp: Read-only file system\n", false},
      {"textures onto a full file system", mountNamespace, onTmpfs(full, "size=8k", texturesTool + " " + quoted(full)),
       "vantorel-textures: cannot write " + full + "/bricks_regular.bmp: No space left on device\n"
       "vantorel-textures: cannot write " + full + "/bricks_graffity.bmp: No space left on device\n"
       "vantorel-textures: cannot write " + full + "/bricks_copyright.bmp: No space left on device\n"
       "vantorel-textures: cannot write " + full + "/ground.bmp: No space left on device\n", false},
      {"a frame onto a read-only file system", mountNamespace,
       onTmpfs(readOnly, "ro", "env -C " + quoted(textures) + " " + shot + " --out " + quoted(readOnly + "/frame.bmp")),
       "vantorel-shot: cannot write " + readOnly + "/frame.bmp: Read-only file system\n", false},
      {"a frame onto a full device", true, "env -C " + quoted(textures) + " " + shot + " --out /dev/full",
       "vantorel-shot: cannot write /dev/full: No space left on device\n", false},
  };
  for (const auto& c : cases) {
    if (!c.possible) {
      std::printf("skipped, the system allows no namespace for it: %s\n", c.what);
      continue;
    }
    const ProgramRun result = run(dir, c.commandLine);
    EXPECT_EQ(c.onStandardOutput ? result.out : result.err, c.expected) << c.what;
    EXPECT_EQ(result.status, c.status) << c.what;
  }
}

}  // namespace
