// The settings file on disk: every kind of damaged file gives one line, the
// defaults for what it spoils, and stays untouched; a rewrite keeps the
// user's other lines; a walk that changed nothing writes nothing; the file
// is read again at exit, so edits made meanwhile stay; concurrent writers
// leave one whole file; a folder that cannot be made is one message, not a
// failure of the walk.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "lib/settings/settings_file.h"
#include "tests/lib/image/fifo.h"
#include "tests/lib/image/temp_dir.h"
#include "tests/lib/settings/settings_fixture.h"

namespace {

namespace fs = std::filesystem;
using settings::FileState;
using settings::SettingValue;

// Gives an empty string when the file is missing or cannot be opened, just as for an empty file.
// The reader thread in the last test relies on this.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The stream is a temporary, so the file is flushed and closed when the statement ends and can be
// read straight away.
void put(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// What a path holds, to tell that it was left alone: its kind, and for a
// file its bytes.
std::string snapshot(const std::string& path) {
  std::error_code error;
  // Looks at the link itself and not at its target. A link loop can then be described at all, and
  // a link replaced by a plain file shows as a change of kind.
  const fs::file_status status = fs::symlink_status(path, error);
  std::string kind = std::to_string(static_cast<int>(status.type()));
  // Only a regular file is opened, since opening a FIFO for reading would block until somebody
  // writes to it.
  if (status.type() == fs::file_type::regular) kind.append(1, ':').append(slurp(path));
  return kind;
}

// The entries whose value differs: what a walk from `before` to `after` changed.
std::vector<bool> changes(const std::vector<SettingValue>& before, const std::vector<SettingValue>& after) {
  std::vector<bool> changed(before.size());
  for (size_t i = 0; i < before.size(); ++i) changed[i] = !(before[i] == after[i]);
  return changed;
}

const std::vector<bool> kNothingChanged(fixture::kTable.count, false);

// Tries to open a file of mode 000 instead of asking for the user, so it holds however the process
// came by its rights.
bool runningWithoutPermissionChecks(const fixture::TempDir& dir) {
  const std::string probe = dir.file("probe");
  put(probe, "x");
  fs::permissions(probe, fs::perms::none);
  const bool readable = std::ifstream(probe).good();
  fs::permissions(probe, fs::perms::owner_all);
  return readable;
}

TEST(SettingsFileTest, EachDamagedFileGivesOneLineTheDefaultsAndIsLeftAlone) {
  fixture::TempDir dir;
  const bool root = runningWithoutPermissionChecks(dir);
  const struct Case {
    const char* name;
    void (*make)(const std::string& path);
    FileState state;
    const char* lineHas;
    int32_t mip;  // what the file gives mip_mode (the default is 2)
  } cases[] = {
      {"bad value", [](const std::string& p) { put(p, "mip_mode = 1\nwalls = purple\n"); }, FileState::kRead,
       ":2: 'walls': 'purple' is not on or off; the default on is used", 1},
      {"unknown key", [](const std::string& p) { put(p, "mip_mode = 0\nfog = on\n"); }, FileState::kRead,
       ":2: unknown key 'fog'; the line is kept and not used", 0},
      {"binary junk", [](const std::string& p) { put(p, std::string("mip_mode = 1\n\x7f" "ELF\x02\x01\x01\0\0\0", 23)); },
       FileState::kRefused, ": line 2: not a text file (control byte 2); the defaults are used", 2},
      {"a folder", [](const std::string& p) { fs::create_directory(p); }, FileState::kRefused,
       ": is a folder, not a settings file; the defaults are used", 2},
      {"unreadable", [](const std::string& p) { put(p, "mip_mode = 1\n"); fs::permissions(p, fs::perms::none); },
       FileState::kRefused, ": cannot be read (Permission denied)", 2},
      {"a link loop", [](const std::string& p) { fs::create_symlink(p, p); }, FileState::kRefused,
       ": cannot be read (Too many levels of symbolic links)", 2},
      {"a FIFO", [](const std::string& p) { ASSERT_TRUE(fixture::makeFifo(p)); }, FileState::kRefused,
       ": is not a regular file; the defaults are used", 2},
      {"a 1 MB line", [](const std::string& p) { put(p, "mip_mode = 0\n" + std::string(1 << 20, '#') + "x\n"); },
       FileState::kRead, ":2: longer than 1024 bytes", 0},
      {"too large", [](const std::string& p) { put(p, std::string(settings::kMaxFileBytes + 1, '\n')); },
       FileState::kRefused, ": is larger than 4194304 bytes", 2},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (root && std::string(c.name) == "unreadable") continue;  // root reads a file of mode 000
    const std::string path = dir.file("vantorel" + std::to_string(index++) + ".conf");
    c.make(path);
    const std::string before = snapshot(path);

    settings::SettingsFile file;
    std::vector<std::string> lines;
    settings::loadSettingsFile(path, fixture::kTable, file, lines);
    EXPECT_EQ(file.state, c.state);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind(path, 0), 0u) << lines[0];  // it names the file
    EXPECT_NE(lines[0].find(c.lineHas), std::string::npos) << lines[0];
    EXPECT_EQ(file.parsed.values[0].number, c.mip);
    EXPECT_EQ(file.parsed.values[2].number, 0);

    // An exit without a change by the user leaves it as it was.
    std::string message;
    EXPECT_TRUE(
        settings::saveSettingsFile(file, fixture::kTable, file.parsed.values, kNothingChanged, "#\n", message));
    EXPECT_EQ(snapshot(path), before);
    // A file refused whole is not replaced even after a change: its lines
    // were never read, so writing would lose them.
    if (c.state == FileState::kRefused) {
      std::vector<SettingValue> changed = file.parsed.values;
      changed[0] = {0, 0};
      EXPECT_TRUE(settings::saveSettingsFile(file, fixture::kTable, changed, changes(file.parsed.values, changed),
                                             "#\n", message));
      EXPECT_EQ(snapshot(path), before);
    }
    std::error_code ignored;
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::replace | fs::perm_options::nofollow, ignored);
  }
}

TEST(SettingsFileTest, AFaultyFileIsRewrittenOnceTheUserChangesASettingAndKeepsItsOtherLines) {
  fixture::TempDir dir;
  const std::string path = dir.file("vantorel.conf");
  const std::string original = "# my notes\nmip_mode = 1\nwalls = purple\nfog = on\n";
  put(path, original);
  settings::SettingsFile file;
  std::vector<std::string> lines;
  settings::loadSettingsFile(path, fixture::kTable, file, lines);
  ASSERT_EQ(lines.size(), 2u);

  std::vector<SettingValue> values = file.parsed.values;
  values[2] = {60, 0};  // fps_limit
  std::string message;
  ASSERT_TRUE(settings::saveSettingsFile(file, fixture::kTable, values, changes(file.parsed.values, values), "#\n",
                                         message))
      << message;
  const std::string after = slurp(path);
  EXPECT_EQ(after.rfind("# my notes\nmip_mode = 1\nwalls = purple\nfog = on\n", 0), 0u) << after;
  EXPECT_NE(after.find("\nfps_limit = 60\n"), std::string::npos) << after;
  // Nothing but the file itself is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(SettingsFileTest, AMissingFileIsMadeWithItsFolderAndALinkedFileIsReplacedThroughItsLink) {
  fixture::TempDir dir;
  const std::string path = dir.file("config/vantorel/vantorel.conf");
  settings::SettingsFile file;
  std::vector<std::string> lines;
  settings::loadSettingsFile(path, fixture::kTable, file, lines);
  EXPECT_EQ(file.state, FileState::kMissing);
  EXPECT_TRUE(lines.empty());
  std::string message;
  ASSERT_TRUE(
      settings::saveSettingsFile(file, fixture::kTable, file.parsed.values, kNothingChanged, "# new\n", message))
      << message;
  EXPECT_EQ(slurp(path).rfind("# new\n", 0), 0u);

  // A settings file kept elsewhere and linked in stays linked.
  const std::string kept = dir.file("dotfiles.conf");
  put(kept, "mip_mode = 1\n");
  const std::string link = dir.file("linked.conf");
  fs::create_symlink(kept, link);
  settings::loadSettingsFile(link, fixture::kTable, file, lines);
  std::vector<SettingValue> values = file.parsed.values;
  values[0] = {0, 0};
  ASSERT_TRUE(settings::saveSettingsFile(file, fixture::kTable, values, changes(file.parsed.values, values), "#\n",
                                         message))
      << message;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(slurp(kept).rfind("mip_mode = off\n", 0), 0u) << slurp(kept);
}

TEST(SettingsFileTest, AFolderThatCannotBeMadeIsOneMessage) {
  fixture::TempDir dir;
  put(dir.file("home"), "a file where the home folder should be");
  settings::SettingsFile file;
  std::vector<std::string> lines;
  const std::string path = dir.file("home/.config/vantorel/vantorel.conf");
  settings::loadSettingsFile(path, fixture::kTable, file, lines);
  EXPECT_TRUE(lines.empty());
  std::string message;
  EXPECT_FALSE(
      settings::saveSettingsFile(file, fixture::kTable, file.parsed.values, kNothingChanged, "#\n", message));
  EXPECT_NE(message.find("cannot save the settings to " + path), std::string::npos) << message;
  EXPECT_EQ(message.find('\n'), std::string::npos);
}

TEST(SettingsFileTest, WritersAtTheSameTimeLeaveOneWholeFile) {
  fixture::TempDir dir;
  const std::string path = dir.file("vantorel.conf");
  std::atomic<bool> stop{false};
  std::atomic<int> faults{0};
  const auto writer = [&](int32_t fps) {
    settings::SettingsFile file;
    file.path = path;
    file.state = FileState::kMissing;
    file.parsed.values = settings::defaultValues(fixture::kTable);
    std::vector<SettingValue> values = file.parsed.values;
    values[2] = {fps, 0};
    std::string message;
    for (int i = 0; i < 200; ++i) {
      if (!settings::saveSettingsFile(file, fixture::kTable, values, changes(file.parsed.values, values), "# whole\n",
                                      message)) {
        ++faults;
      }
    }
  };
  std::thread reader([&] {
    while (!stop) {
      const std::string text = slurp(path);
      if (text.empty()) continue;  // not made yet
      settings::ParsedSettings parsed;
      if (!settings::parseSettingsText(text, fixture::kTable, parsed) || !parsed.faults.empty() ||
          text.rfind("# whole\n", 0) != 0 ||
          (parsed.values[2].number != 30 && parsed.values[2].number != 60)) {
        ++faults;
      }
    }
  });
  std::thread first(writer, 30);
  std::thread second(writer, 60);
  first.join();
  second.join();
  stop = true;
  reader.join();
  EXPECT_EQ(faults.load(), 0);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// A walk that changed nothing does not write: not even a file the walk
// would write differently (an empty one, one without a final line end, with
// a byte-order mark or CRLF, with faulty lines) is touched. A hard link made
// beforehand still names the same file afterwards only if it was not
// replaced.
TEST(SettingsFileTest, AWalkThatChangedNothingLeavesTheFileByteForByteAndInodeForInode) {
  const std::string files[] = {
      "",
      "mip_mode = 1",
      "\xEF\xBB\xBFmip_mode = 1\r\nwalls = off\r\n",
      "# mine\nwalls = purple\nfog = on\n",
      "mip_mode = 2\nwalls = on\nfps_limit = 0\nwindow_size = 1280x960\n[keys]\nforward = 38\n",
  };
  for (const std::string& text : files) {
    SCOPED_TRACE(text);
    fixture::TempDir dir;
    const std::string path = dir.file("vantorel.conf");
    put(path, text);
    fs::create_hard_link(path, dir.file("witness"));
    settings::SettingsFile file;
    std::vector<std::string> lines;
    settings::loadSettingsFile(path, fixture::kTable, file, lines);
    ASSERT_EQ(file.state, FileState::kRead);
    std::string message;
    EXPECT_TRUE(settings::saveSettingsFile(file, fixture::kTable, file.parsed.values, kNothingChanged, "# new\n",
                                           message))
        << message;
    EXPECT_EQ(slurp(path), text);
    EXPECT_TRUE(fs::equivalent(path, dir.file("witness"))) << "the file was replaced";
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
  }
}

// At exit the file is read again and given only what this walk changed, so
// that what was written into it meanwhile (by hand, or by another walk
// ending first) stays.
TEST(SettingsFileTest, AtExitTheFileIsReadAgainSoEditsMadeDuringTheWalkAndOtherWalksChangesStay) {
  fixture::TempDir dir;
  const std::string path = dir.file("vantorel.conf");
  put(path, "# mine\nmip_mode = 1\nwalls = on\n");
  settings::SettingsFile first;
  settings::SettingsFile second;
  std::vector<std::string> lines;
  settings::loadSettingsFile(path, fixture::kTable, first, lines);
  settings::loadSettingsFile(path, fixture::kTable, second, lines);

  put(path, "# mine, edited\nmip_mode = 1\nwalls = off\n[keys]\nforward = 40\n");  // while both walk

  std::vector<SettingValue> firstAtEnd = first.parsed.values;  // walls still on, as it started
  firstAtEnd[2] = {60, 0};
  std::string message;
  ASSERT_TRUE(settings::saveSettingsFile(first, fixture::kTable, firstAtEnd, changes(first.parsed.values, firstAtEnd),
                                         "#\n", message))
      << message;
  EXPECT_EQ(slurp(path),
            "# mine, edited\nmip_mode = 1\nwalls = off\n# frames per second, 0 = no limit (0 to 1000)\n"
            "fps_limit = 60\n[keys]\nforward = 40\n");

  std::vector<SettingValue> secondAtEnd = second.parsed.values;
  secondAtEnd[0] = {0, 0};
  ASSERT_TRUE(settings::saveSettingsFile(second, fixture::kTable, secondAtEnd,
                                         changes(second.parsed.values, secondAtEnd), "#\n", message))
      << message;
  EXPECT_EQ(slurp(path),
            "# mine, edited\nmip_mode = off\nwalls = off\n# frames per second, 0 = no limit (0 to 1000)\n"
            "fps_limit = 60\n[keys]\nforward = 40\n");

  // A change the file already holds writes nothing.
  fs::create_hard_link(path, dir.file("witness"));
  ASSERT_TRUE(settings::saveSettingsFile(second, fixture::kTable, secondAtEnd,
                                         changes(second.parsed.values, secondAtEnd), "#\n", message))
      << message;
  EXPECT_TRUE(fs::equivalent(path, dir.file("witness")));

  // A walk that started without a file meets the one another walk made.
  const std::string made = dir.file("made.conf");
  settings::SettingsFile late;
  settings::loadSettingsFile(made, fixture::kTable, late, lines);
  ASSERT_EQ(late.state, FileState::kMissing);
  put(made, "walls = off\n");
  std::vector<SettingValue> lateAtEnd = late.parsed.values;
  lateAtEnd[2] = {30, 0};
  ASSERT_TRUE(settings::saveSettingsFile(late, fixture::kTable, lateAtEnd, changes(late.parsed.values, lateAtEnd),
                                         "#\n", message))
      << message;
  EXPECT_EQ(slurp(made), "walls = off\n# frames per second, 0 = no limit (0 to 1000)\nfps_limit = 30\n");

  // A file that became something else meanwhile is left alone, in one line.
  fs::remove(made);
  fs::create_directory(made);
  EXPECT_FALSE(settings::saveSettingsFile(late, fixture::kTable, lateAtEnd, changes(late.parsed.values, lateAtEnd),
                                          "#\n", message));
  EXPECT_EQ(message, "the settings are not saved: " + made + " is a folder, not a settings file now");
  EXPECT_TRUE(fs::is_directory(made));
}

// Walks that end at the same moment, each having changed another setting:
// they read and replace the file in turn, so every change is in it.
TEST(SettingsFileTest, WalksEndingAtOnceEachKeepTheirChange) {
  const SettingValue changedTo[] = {{0, 0}, {0, 0}, {60, 0}, {800, 600}, {87, 0}};
  constexpr size_t kWalks = sizeof changedTo / sizeof changedTo[0];
  ASSERT_EQ(kWalks, fixture::kTable.count);
  for (int round = 0; round < 10; ++round) {
    fixture::TempDir dir;
    const std::string path = dir.file("vantorel.conf");
    put(path, "mip_mode = 1\nwalls = on\nfps_limit = 0\nwindow_size = 640x480\n[keys]\nforward = 38\n");
    std::vector<settings::SettingsFile> walks(kWalks);
    std::vector<std::string> lines;
    for (settings::SettingsFile& walk : walks) settings::loadSettingsFile(path, fixture::kTable, walk, lines);
    std::atomic<bool> go{false};
    std::atomic<int> faults{0};
    std::vector<std::thread> ends;
    for (size_t i = 0; i < kWalks; ++i) {
      ends.emplace_back([&, i] {
        std::vector<SettingValue> atEnd = walks[i].parsed.values;
        atEnd[i] = changedTo[i];
        while (!go) std::this_thread::yield();
        std::string message;
        if (!settings::saveSettingsFile(walks[i], fixture::kTable, atEnd, changes(walks[i].parsed.values, atEnd),
                                        "#\n", message)) {
          ++faults;
        }
      });
    }
    go = true;
    for (std::thread& end : ends) end.join();
    EXPECT_EQ(faults.load(), 0);
    settings::ParsedSettings parsed;
    ASSERT_TRUE(settings::parseSettingsText(slurp(path), fixture::kTable, parsed));
    for (size_t i = 0; i < kWalks; ++i) {
      EXPECT_EQ(parsed.values[i], changedTo[i]) << "round " << round << ", entry " << i;
    }
    if (HasFailure()) break;
  }
}

}  // namespace
