// Reading the settings before the walk and writing them after it.
#include "app/run_settings.h"

#include <cstdio>
#include <vector>

#include "lib/platform/i_user_folders.h"

namespace {
void say(const std::string& line) { std::fprintf(stderr, "vantorel: %s\n", line.c_str()); }
}  // namespace

std::string userSettingsPath() {
  const std::string folder = platform::userConfigFolder();
  return folder.empty() ? std::string() : folder + "/vantorel/vantorel.conf";
}

void prepareRunSettings(const ProgramOptions& options, bool readFile, RunSettings& run) {
  const settings::SettingsTable& table = walkSettingsTable();
  run = RunSettings{};
  run.fromFile = settings::defaultValues(table);
  if (readFile && !options.noConfig) {
    const std::string path = !options.configFile.empty() ? options.configFile : userSettingsPath();
    run.useFile = true;
    if (path.empty()) {
      say("no folder for the settings (neither XDG_CONFIG_HOME nor HOME is set); they are not kept");
      run.useFile = false;
    } else {
      std::vector<std::string> lines;
      settings::loadSettingsFile(path, table, run.file, lines);
      for (const std::string& line : lines) say(line);
      run.entry.unusedLines += static_cast<int>(lines.size());
      run.fromFile = run.file.parsed.values;
    }
  }
  run.entry.start = run.fromFile;
  if (run.useFile) {
    // The walk starts from the checked bindings: a faulty [keys] line keeps
    // its action's default, and the file keeps the line as the user wrote it.
    std::vector<std::string> problems;
    const KeyBindings bindings = keyBindingsOfFile(run.file, problems);
    for (const std::string& line : problems) say(line);
    run.entry.unusedLines += static_cast<int>(problems.size());
    for (int action = 0; action < kActionCount; ++action) {
      const int entry = table.find("keys", actionName(static_cast<Action>(action)));
      run.entry.start[static_cast<size_t>(entry)] = settings::SettingValue{static_cast<int32_t>(bindings.keys[action]), 0};
    }
  }
  for (const auto& [entry, value] : options.settingOverrides) run.entry.start[static_cast<size_t>(entry)] = value;
}

void finishRunSettings(const RunSettings& run) {
  if (!run.useFile || run.entry.atEnd.size() != run.fromFile.size()) return;
  // What the user changed during the walk goes into the file; what the
  // command line set for this run alone does not.
  std::vector<bool> changed(run.entry.atEnd.size());
  for (size_t i = 0; i < changed.size(); ++i) changed[i] = !(run.entry.atEnd[i] == run.entry.start[i]);
  std::string message;
  if (!settings::saveSettingsFile(run.file, walkSettingsTable(), run.entry.atEnd, changed, kSettingsFileHeading,
                                  message)) {
    say(message);
  }
}
