// The program's run with its demo options: the file is read (or its new
// version started) before any window opens, the entry runs with the session, and a timedemo
// ends with its summary line.
#include "app/demo_run.h"

#include <cstdio>

#include "app/demo_player.h"
#include "app/demo_recorder.h"
#include "app/entry.h"
#include "app/run_settings.h"
#include "app/walk_level.h"
#include "lib/diag/error_sink.h"

namespace {

int refuse() {
  std::fprintf(stderr, "vantorel: %s\n", errorSink.lastMessage());
  return 1;
}

// The entry's status: 1 when it ended on a failure it showed. The settings
// file is written after a normal end only.
int runEntry(DemoSession* session, RunSettings& settings) {
  const int status = runWalk(platform::currentInstance(), &settings.entry, session);
  if (status == 0) finishRunSettings(settings);
  return status;
}

// A recording starts from the saved settings, and its header keeps them. A
// start that failed has shown its message and left the file as it was; a
// write that failed during the walk was shown when it happened, and the
// demo in place holds the frames before it.
int record(const ProgramOptions& options) {
  const std::string& path = options.recordFile;
  DemoRecorder recorder(path, true);
  if (!recorder.open()) return refuse();
  RunSettings settings;
  prepareRunSettings(options, true, settings);
  const int status = runEntry(&recorder, settings);
  if (!recorder.walkStarted()) return status != 0 ? status : 1;
  if (!recorder.demoInPlace()) return refuse();
  if (recorder.writeFailedDuringWalk()) {
    std::fprintf(stderr, "vantorel: %s: holds the %u frames recorded before writing failed\n", path.c_str(),
                 recorder.frameCount());
    return 1;
  }
  return status;
}

// A demo played back brings its settings in its header: the file is
// neither read nor written.
int play(const ProgramOptions& options, const std::string& path, bool timed) {
  demo::Demo demo;
  if (!demo::readDemoFile(path.c_str(), demo)) return refuse();
  DemoPlayer player(demo, !timed, path);
  RunSettings settings;
  prepareRunSettings(options, false, settings);
  const int status = runEntry(&player, settings);
  // The entry has shown the message; the run did not do what was asked.
  if (status != 0 || player.startFailed()) return 1;
  if (timed) {
    std::fputs(timingSummary(path, player.timing()).c_str(), stdout);
    if (player.endedEarly()) {
      std::fprintf(stderr, "vantorel: %s: ended after %u of %zu frames\n", path.c_str(), player.framesPlayed(),
                   demo.frames.size());
    }
  }
  return 0;
}

// The walk as the options ask for it: recorded, played, timed or plain.
int runChosen(const ProgramOptions& options) {
  if (!options.recordFile.empty()) return record(options);
  if (!options.playFile.empty()) return play(options, options.playFile, false);
  if (!options.timedemoFile.empty()) return play(options, options.timedemoFile, true);
  RunSettings settings;
  prepareRunSettings(options, true, settings);
  return runEntry(nullptr, settings);
}

}  // namespace

int runProgram(const ProgramOptions& options) {
  // A level asked for is read whole before any window opens; a faulty one
  // ends the program here.
  level::Level startLevel;
  if (!options.levelFile.empty()) {
    std::string fault;
    if (!level::readLevelFile(levelPathOf(options.levelFile, installedLevelsFolder()), startLevel, fault)) {
      std::fprintf(stderr, "vantorel: %s\n", fault.c_str());
      return 1;
    }
    setEntryLevel(&startLevel);
  }
  const int status = runChosen(options);
  setEntryLevel(nullptr);
  return status;
}

