// The settings file on disk: read at start as hostile input, and at a normal
// exit read again and given the settings the user changed during the walk,
// atomically. What may happen to the user's file:
//   - missing: the walk starts from the defaults and the file is made at exit;
//   - read (cleanly or with faulty lines, each fault reported on one line):
//     a walk that changed nothing leaves it untouched, byte for byte; else
//     the file as it is at exit (edits made meanwhile, by the user or
//     another walk, stay) gets the changed settings' lines and nothing
//     else: comments, faulty lines, the byte-order mark and the line ends
//     stay as they are;
//   - refused whole (a folder, a FIFO or device, unreadable, larger than
//     kMaxFileBytes, not text), at start or at exit: one line, the defaults,
//     and the file is not replaced in this run.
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
  std::string refusal;  // kRefused: why, in words ("is not a regular file")
  ParsedSettings parsed;
};

// Reads path against the table. The values are parsed.values (the defaults
// for what the file does not give). Each fault becomes one line in messages:
// "PATH:LINE: fault" or "PATH: fault".
void loadSettingsFile(const std::string& path, const SettingsTable& table, SettingsFile& file,
                      std::vector<std::string>& messages);

// Writes the settings at exit under the rules above: values (one per table
// entry) as the walk ended, changed[i] set for each entry the user changed
// during it. heading: the comment a new file starts with. False with a
// message when the file should have been written and was not.
bool saveSettingsFile(const SettingsFile& file, const SettingsTable& table, const std::vector<SettingValue>& values,
                      const std::vector<bool>& changed, const char* heading, std::string& message);

}  // namespace settings
