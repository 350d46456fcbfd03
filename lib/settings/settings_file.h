// The settings file on disk: read once at start as hostile input, written
// once at a normal exit, atomically. What may happen to the user's file:
//   - missing: the walk starts from the defaults and the file is made at exit;
//   - read cleanly: rewritten at exit only when its text would change;
//   - read with faulty lines: the other lines count, each fault is reported
//     on one line, and the file is rewritten only once the user has changed
//     a setting (the faulty lines are kept as they were, unless one of them
//     is the line of the changed setting);
//   - refused whole (a folder, a FIFO or device, unreadable, larger than
//     kMaxFileBytes, not text): one line, the defaults, and the file is not
//     replaced in this run.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "lib/settings/settings_text.h"

namespace settings {

// The largest settings file read.
constexpr size_t kMaxFileBytes = 4u << 20;

enum class FileState { kNone, kMissing, kRead, kRefused };

struct SettingsFile {
  std::string path;
  FileState state = FileState::kNone;
  std::string text;  // as read
  ParsedSettings parsed;
};

// Reads path against the table. The values are parsed.values (the defaults
// for what the file does not give). Each fault becomes one line in messages:
// "PATH:LINE: fault" or "PATH: fault".
void loadSettingsFile(const std::string& path, const SettingsTable& table, SettingsFile& file,
                      std::vector<std::string>& messages);

// Writes the values at exit under the rules above. userChanged: some setting
// was changed during the run. heading: the comment a new file starts with.
// False with a message when the file should have been written and was not.
bool saveSettingsFile(const SettingsFile& file, const SettingsTable& table, const std::vector<SettingValue>& values,
                      bool userChanged, const char* heading, std::string& message);

}  // namespace settings
