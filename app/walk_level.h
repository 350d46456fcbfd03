// The level of the walk beyond the built-in one: the name given on the
// command line found (as a path, or among the installed levels), the level
// put in place at the start, and, once per pass of the loop, the level files
// dropped on the window and the saves of the file the walk is on.
#pragma once

#include <functional>
#include <string>

#include "lib/platform/i_file_events.h"
#include "world/level_file.h"

class Game;

// The file a level name stands for: a name with a slash as it is; a plain
// name in the current folder when it is there, else in installedLevels, as
// it is or with ".level" added ("maze").
std::string levelPathOf(const std::string& name, const std::string& installedLevels);
// The installed levels folder of this program (share/vantorel/levels).
std::string installedLevelsFolder();

// The level the next run of the entry starts on; none: the built-in one.
void setEntryLevel(const level::Level* startLevel);
const level::Level* entryLevel();

// Where the loop takes its level changes from each pass.
class LevelChanges {
 public:
  virtual ~LevelChanges() = default;
  // Puts a new level in place when there is one for this pass; true when
  // it did.
  virtual bool update(Game& game) = 0;
  // A file is watched for saves: the loop's waits must end now and then.
  virtual bool watching() const { return false; }
};

// The walk's own: the files dropped on the window (each loads at once and
// starts at its start) and the saves of the level file in use (the camera
// stays where it is if it is still free). A faulty file leaves the walk on
// its level and its fault line goes to standard error.
class LiveLevels : public LevelChanges {
 public:
  // Watches the file of the level the walk starts on (none: the built-in).
  void begin(const level::Level* startLevel);
  bool update(Game& game) override;
  bool watching() const override { return watch.watching(); }

  // Called with each level put in place and whether the camera was asked
  // to stay (a reload) or go to the start (a drop).
  std::function<void(const Game&, bool keepCamera)> onLevelPut;
  // The fault lines, for tests; standard error when unset.
  std::function<void(const std::string&)> onFault;

 private:
  bool load(Game& game, const std::string& path, bool keepCamera);
  void fault(const std::string& line);
  platform::FileWatch watch;
  std::string watchedPath;
};
