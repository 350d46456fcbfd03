// Playing a demo back: the recorded start state and controls, then at every
// message drain the recorded messages of that pass posted to the window, and
// before every pass the recorded clock advance, mouse motion, pad state and
// pad presses.
// The fake clock stands in for the counter, so the game and the frame counter
// read what they read while recording; the system's own input, the real pads
// included, is replaced meanwhile (Escape still ends). Paced, each pass waits for its recorded time in the message queue,
// which Escape, a close or a quit ends at once; otherwise the passes
// run as fast as they can, without the walk's yield after each frame, and
// are timed on the real clock. The desktop mode
// takes the recorded sizes, not the window's: the window's size only
// changes how the picture is scaled into it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/demo_session.h"
#include "app/desktop_size_source.h"
#include "app/walk_level.h"
#include "lib/demo/demo_reader.h"
#include "lib/platform/i_replay.h"

// What a timed playback measured.
struct DemoTiming {
  uint32_t frames = 0;
  double seconds = 0.0;
  double minimumMs = 0.0;
  double medianMs = 0.0;
  double percentile99Ms = 0.0;
  double maximumMs = 0.0;
  int threads = 1;                  // the threads that drew the frames
  const char* vectorPath = "plain";  // the renderer's vector path
  uint64_t cameraPath = 0;           // the hash of the camera's places, pass by pass
  double framesPerSecond() const { return seconds > 0.0 ? frames / seconds : 0.0; }
};

// The summary line of a timedemo, ending in '\n'. It ends with the hash of
// the camera's path, so that two builds can show they walked the same way.
std::string timingSummary(const std::string& path, const DemoTiming& timing);

// Frame-time statistics of these pass durations (nanoseconds; reordered).
DemoTiming timingOf(std::vector<int64_t>& passNanoseconds);

class DemoPlayer : public DemoSession, public DesktopSizeSource, public LevelChanges {
 public:
  // name: how the demo is named in the lines about its levels (its file).
  DemoPlayer(const demo::Demo& demo, bool paced, std::string name = "demo")
      : demo(demo), paced(paced), name(std::move(name)) {}
  ~DemoPlayer() override;

  void beforeGame() override;
  bool beforeLoop(MainLoop& loop) override;
  void afterLoop(MainLoop& loop) override;
  // The size recorded last; none (a demo that holds no size: the window's)
  // before the first.
  bool desktopSize(int& width, int& height) override;
  // The recorded level of the pass, put in place at its start.
  bool update(Game& game) override;

  // The demo's start could not be set up (its display mode was refused):
  // nothing was played, the message is in the error sink.
  bool startFailed() const { return startRefused; }
  // Passes played so far.
  uint32_t framesPlayed() const { return played; }
  // True when the loop ended before the last frame (Escape, window closed).
  bool endedEarly() const { return played < demo.frames.size(); }
  DemoTiming timing();
  // FNV-1a (64 bits) over the bits of the camera's x, y and heading at the
  // end of every drain and after the loop: equal for two playbacks that
  // put the camera in the same places, frame for frame.
  uint64_t cameraPath() const { return pathHash; }

 private:
  void foldCamera();
  static void onDrain(void* self, platform::DrainPhase phase);
  void preparePass();
  void stopListening();

  const demo::Demo& demo;
  bool paced;
  uint32_t played = 0;  // passes whose drain has ended
  int64_t realStart = 0;
  int64_t realLast = 0;
  int64_t pacingStart = 0;  // the real time the recorded clock is paced from
  int64_t clockAtLoop = 0;
  std::vector<int64_t> passNanoseconds;  // sized before the loop
  demo::DesktopSize recordedSize;        // as of the pass being played
  platform::GamepadState padNow;         // the recorded pad as of the pass being played
  bool listening = false;
  bool startRefused = false;
  std::string name;
  int32_t passLevel = -1;  // the level the pass being played puts in place
  const Game* game = nullptr;
  uint64_t pathHash = 0;
};
