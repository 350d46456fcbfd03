// Recording a walk: at the end of every message drain, one frame of the demo
// with the clock advance before the pass, the mouse motion the pass read, and
// the messages the drain delivered. The recording runs on the fake clock,
// which follows the real one from drain to drain (or is left to whoever
// drives it, in the tests), so that a replay sees the very same readings.
#pragma once

#include <string>
#include <vector>

#include "app/demo_session.h"
#include "lib/demo/demo_writer.h"
#include "lib/platform/i_replay.h"

class DemoRecorder : public DemoSession {
 public:
  // followRealClock: set the fake clock from the real one at every drain.
  DemoRecorder(std::string path, bool followRealClock) : path(std::move(path)), followRealClock(followRealClock) {}
  ~DemoRecorder() override;

  // Creates the file (before any window opens). False after a report.
  bool open();

  void beforeGame() override;
  bool beforeLoop(MainLoop& loop) override;
  void afterLoop(MainLoop& loop) override;

  // A write failed during the walk (its message is in the error sink).
  bool failed() const { return writeFailed; }
  uint32_t frameCount() const { return writer.frameCount(); }

 private:
  static void onDrain(void* self, platform::DrainPhase phase);
  static void onMessage(void* self, uint32_t message, platform::MessageParam wParam, platform::MessageLong lParam);
  void stopListening();

  std::string path;
  bool followRealClock;
  demo::DemoWriter writer;
  demo::DemoStart start;
  std::vector<demo::DemoMessage> messages;  // of the drain going on; amortised
  int64_t pendingStep = 0;
  int64_t lastClock = 0;
  int32_t passMouse = 0;
  bool writeFailed = false;
  bool listening = false;
};
