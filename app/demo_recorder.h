// Recording a walk: at the end of every message drain, one frame of the demo
// with the clock advance before the pass, the mouse motion and the pads'
// state and presses the pass read, and the messages the drain delivered. The header
// keeps the start settings and the controls (keys, mouse sensitivity, pad
// dead zone) the walk began with. The recording runs on the fake clock,
// which follows the real one from drain to drain (or is left to whoever
// drives it, in the tests), so that a replay sees the very same readings.
// The walk's level is kept too: the one it starts on in the header, each one
// put in place later (a drop, a save) with the pass that took it.
// The desktop mode takes the window's size through the recorder, read once
// per pass and held to the sides a demo holds; each new size is recorded
// with the pass that took it.
// The demo is written beside its file and put in the file's place when the
// walk ends; a walk that never started leaves the file as it was.
#pragma once

#include <string>
#include <vector>

#include "app/demo_session.h"
#include "app/desktop_size_source.h"
#include "lib/demo/demo_writer.h"
#include "lib/platform/i_replay.h"

class DemoRecorder : public DemoSession, public DesktopSizeSource {
 public:
  // followRealClock: set the fake clock from the real one at every drain.
  DemoRecorder(std::string path, bool followRealClock) : path(std::move(path)), followRealClock(followRealClock) {}
  ~DemoRecorder() override;

  // Starts the demo (before any window opens). False after a report.
  bool open();

  void beforeGame() override;
  bool beforeLoop(MainLoop& loop) override;
  // Puts the demo in the file's place when the walk ran, else discards it.
  void afterLoop(MainLoop& loop) override;
  bool desktopSize(int& width, int& height) override;

  // A write failed during the walk, or the demo could not be put in place
  // (its message is in the error sink, and was shown on standard error the
  // moment the write failed).
  bool failed() const { return writeFailed || placeFailed; }
  bool writeFailedDuringWalk() const { return writeFailed; }
  // The walk started (the entry got as far as its loop).
  bool walkStarted() const { return started; }
  // The walk ran and its demo (whole, perhaps cut short by a failure) is
  // now in the file's place.
  bool demoInPlace() const { return started && !placeFailed; }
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
  platform::GamepadState passPad;
  demo::DesktopSize passSize;   // the window's size as this pass read it
  bool passSizeRead = false;
  demo::DesktopSize takenSize;  // the size the desktop mode took last
  bool writeFailed = false;
  bool started = false;
  bool placeFailed = false;
  bool listening = false;
  // The level the pass put in place, for its frame.
  demo::DemoLevel passLevel;
  bool passLevelPut = false;
  MainLoop* loop = nullptr;
  OutsideDemo outsideDemo;
};
