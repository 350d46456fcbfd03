// Finding a level by name, the start level of the entry, and the live
// level changes: drops and saves.
#include "app/walk_level.h"

#include "app/notices.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "lib/platform/i_executable.h"
#include "world/game.h"

#ifndef VANTOREL_DATA_FROM_BINARY
// Finds level files by name, remembers the level the entry starts on, and changes levels while the
// walk runs. LiveLevels::begin watches the start level's file; each update then takes dropped
// files first and a save of the watched file second, both through load. The start level is kept
// only as a pointer, so its owner must keep it alive while it is set.
#define VANTOREL_DATA_FROM_BINARY "../share/vantorel"
#endif

namespace {

const level::Level* startLevel = nullptr;

bool isFile(const std::filesystem::path& path) {
  std::error_code error;
  // With the error code given, a failed lookup counts as not there instead of throwing.
  return std::filesystem::exists(path, error);
}

bool endsWith(const std::string& text, const std::string& tail) {
  // The size test comes first, since the subtraction would wrap around for a text shorter than the
  // tail.
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

std::string levelPathOf(const std::string& name, const std::string& installedLevels) {
  if (name.find('/') != std::string::npos || isFile(name) || installedLevels.empty()) return name;
  const std::filesystem::path folder(installedLevels);
  if (isFile(folder / name)) return (folder / name).string();
  // "maze" is tried as maze first and as maze.level only after that.
  if (!endsWith(name, ".level") && isFile(folder / (name + ".level"))) return (folder / (name + ".level")).string();
  return name;
}

std::string installedLevelsFolder() {
  const std::string executable = platform::executablePath();
  if (executable.empty()) return std::string();
  // Normalizing resolves the ".." in the text: /usr/bin with the default path gives
  // /usr/share/vantorel/levels.
  return (std::filesystem::path(executable).parent_path() / VANTOREL_DATA_FROM_BINARY / "levels")
      .lexically_normal()
      .string();
}

void setEntryLevel(const level::Level* level) { startLevel = level; }
const level::Level* entryLevel() { return startLevel; }

void LiveLevels::begin(const level::Level* level) {
  watch.stop();
  watchedPath.clear();
  // Drops that came before the walk began are not the walk's.
  platform::forgetDroppedFiles();
  if (level == nullptr || level->fileName.empty()) return;
  watchedPath = level->fileName;
  std::string reason;
  if (!watch.watch(watchedPath, reason)) fault("vantorel: " + watchedPath + ": cannot watch for saves: " + reason);
}

void LiveLevels::fault(const std::string& line) {
  if (onFault) {
    onFault(line);
    return;
  }
  // On stderr as it is, and over the view for the player in full screen.
  const std::string prefix = "vantorel: ";
  if (line.rfind(prefix, 0) == 0) {
    notices().say(line.substr(prefix.size()));
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
  std::fflush(stderr);
}

bool LiveLevels::load(Game& game, const std::string& path, bool keepCamera) {
  level::Level next;
  std::string problem;
  // The file is read into a separate level, so one that cannot be read never reaches the game.
  if (!level::readLevelFile(path, next, problem) || !game.useLevel(next, keepCamera, problem)) {
    fault("vantorel: " + problem);
    return false;
  }
  if (onLevelPut) onLevelPut(game, keepCamera);
  if (!onFault) notices().say("level " + path + " loaded");
  return true;
}

bool LiveLevels::update(Game& game) {
  bool put = false;
  std::string dropped;
  while (platform::takeDroppedFile(dropped)) {
    // Only level files are taken; anything else dropped is left alone.
    if (!endsWith(dropped, ".level")) continue;
    // A drop that fails skips the lines below, so the earlier file stays watched.
    if (!load(game, dropped, false)) continue;
    put = true;
    std::string reason;
    watchedPath = dropped;
    if (!watch.watch(watchedPath, reason)) fault("vantorel: " + watchedPath + ": cannot watch for saves: " + reason);
  }
  // Runs after the drops, so it asks about the newest watched file.
  if (watch.changed() && load(game, watchedPath, true)) put = true;
  return put;
}
