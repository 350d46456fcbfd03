// The replay services shared by both back ends: the drain listener, the
// message watcher, and the switches that replace the system's input and
// keep waits from blocking.
#include "lib/platform/replay_core.h"

#include "lib/platform/mouse_core.h"

namespace platform {
namespace {

struct ReplayState {
  DrainListener listener = nullptr;
  void* listenerContext = nullptr;
  MessageWatcher watcher = nullptr;
  void* watcherContext = nullptr;
  bool inputReplaced = false;
  bool waitsAtOnce = false;
};

ReplayState& state() {
  static ReplayState instance;
  return instance;
}

}  // namespace

void setDrainListener(DrainListener listener, void* context) {
  state().listener = listener;
  state().listenerContext = context;
}

void setMessageWatcher(MessageWatcher watcher, void* context) {
  state().watcher = watcher;
  state().watcherContext = context;
}

void setUserInputReplaced(bool on) { state().inputReplaced = on; }
bool userInputReplaced() { return state().inputReplaced; }

void injectMouseMotion(int32_t dx, int32_t dy) { addMouseMotion(dx, dy, 0); }

void setWaitsReturnAtOnce(bool on) { state().waitsAtOnce = on; }
bool waitsReturnAtOnce() { return state().waitsAtOnce; }

namespace replay {

void notifyDrain(DrainPhase phase) {
  const ReplayState& s = state();
  if (s.listener != nullptr) s.listener(s.listenerContext, phase);
}

void watchMessage(uint32_t message, MessageParam wParam, MessageLong lParam) {
  const ReplayState& s = state();
  if (s.watcher != nullptr) s.watcher(s.watcherContext, message, wParam, lParam);
}

void reset() { state() = ReplayState{}; }

}  // namespace replay
}  // namespace platform
