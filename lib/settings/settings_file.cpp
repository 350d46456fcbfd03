// Loading and saving the settings file through the platform's file
// services.
#include "lib/settings/settings_file.h"

#include "lib/platform/i_file.h"
#include "lib/platform/i_file_write.h"

namespace settings {

void loadSettingsFile(const std::string& path, const SettingsTable& table, SettingsFile& file,
                      std::vector<std::string>& messages) {
  file = SettingsFile{};
  file.path = path;
  file.parsed.values = defaultValues(table);
  std::string reason;
  const auto refuse = [&](const std::string& why) {
    file.state = FileState::kRefused;
    file.refusal = why;
    messages.push_back(path + ": " + why + "; the defaults are used and the file is left as it is");
  };
  switch (platform::readSmallFile(path.c_str(), kMaxFileBytes, file.text, reason)) {
    case platform::SmallFileRead::kMissing: file.state = FileState::kMissing; return;
    case platform::SmallFileRead::kDirectory: refuse("is a folder, not a settings file"); return;
    case platform::SmallFileRead::kNotRegular: refuse("is not a regular file"); return;
    case platform::SmallFileRead::kUnreadable: refuse("cannot be read (" + reason + ")"); return;
    case platform::SmallFileRead::kTooLarge:
      refuse("is larger than " + std::to_string(kMaxFileBytes) + " bytes");
      return;
    case platform::SmallFileRead::kRead: break;
  }
  if (!parseSettingsText(file.text, table, file.parsed)) {
    const TextFault fault = file.parsed.faults.front();
    file.parsed = ParsedSettings{};
    file.parsed.values = defaultValues(table);
    refuse("line " + std::to_string(fault.line) + ": " + fault.what);
    return;
  }
  file.state = FileState::kRead;
  for (const TextFault& fault : file.parsed.faults) {
    messages.push_back(path + ":" + std::to_string(fault.line) + ": " + fault.what);
  }
}

bool saveSettingsFile(const SettingsFile& file, const SettingsTable& table, const std::vector<SettingValue>& values,
                      const std::vector<bool>& changed, const char* heading, std::string& message) {
  message.clear();
  if (file.state == FileState::kNone || file.state == FileState::kRefused) return true;
  bool anyChange = false;
  for (size_t i = 0; i < table.count && i < changed.size(); ++i) anyChange = anyChange || changed[i];
  // A walk that changed nothing leaves a file it read as it is.
  if (file.state == FileState::kRead && !anyChange) return true;

  // The settings folder is the user's own (the desktop's conventions ask
  // for 0700).
  std::string problem;
  if (!platform::makeFolders(platform::folderOf(file.path), 0700, problem)) {
    message = "cannot save the settings to " + file.path + ": " + problem;
    return false;
  }
  // The file as it is now: edits made during the walk count. Walks ending
  // at once read and replace it one after the other.
  const platform::FolderLock turn(platform::folderOf(file.path));
  SettingsFile now;
  std::vector<std::string> faults;  // told at the next start, if still there
  loadSettingsFile(file.path, table, now, faults);
  if (now.state == FileState::kRefused) {
    message = "the settings are not saved: " + file.path + " " + now.refusal + " now";
    return false;
  }
  std::vector<SettingValue> merged = now.parsed.values;
  for (size_t i = 0; i < table.count && i < changed.size() && i < values.size(); ++i) {
    if (changed[i]) merged[i] = values[i];
  }
  if (now.state == FileState::kRead && merged == now.parsed.values) return true;  // already so
  const std::string text = composeSettingsText(now.parsed, table, merged, heading);
  if (platform::replaceFile(file.path.c_str(), text.data(), text.size())) return true;
  message = "cannot save the settings to " + file.path + ": " + platform::lastFileErrorText();
  return false;
}

}  // namespace settings
