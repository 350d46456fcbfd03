// The file services' fault hook for tests: pending faults per step, guarded
// by a mutex since the screenshot writer saves from a thread of its own.
#include "lib/platform/testing/file_faults.h"

#include <array>
#include <cerrno>
#include <mutex>

namespace platform {
namespace {

// Tests arm faults through failStep and failWritesAfter, and fileFaultAt uses them up, answering 0
// to go ahead or the errno to report. These calls share one Faults object and hold its mutex
// throughout. A counted fault for a step comes before the byte budget, which concerns kWrite
// alone.
struct PendingFault {
  int errorNumber = 0;
  int times = 0;
};

struct Faults {
  std::mutex mutex;
  // Indexed by the FileStep value, so each value must stay below 6.
  std::array<PendingFault, 6> steps{};
  int64_t bytesUntilFull = -1;  // -1: writes never fail
  int writeError = 0;
};

Faults& pendingFaults() {
  static Faults instance;
  return instance;
}

}  // namespace

int fileFaultAt(FileStep step, size_t& bytes) {
  Faults& all = pendingFaults();
  std::lock_guard<std::mutex> lock(all.mutex);
  PendingFault& pending = all.steps[static_cast<size_t>(step)];
  if (pending.times > 0) {
    --pending.times;
    if (step == FileStep::kWrite) bytes = 0;
    return pending.errorNumber != 0 ? pending.errorNumber : EIO;
  }
  if (step != FileStep::kWrite || all.bytesUntilFull < 0) return 0;
  // With 10 bytes left, a write of 4 passes and leaves 6; a following write of 8 is cut to 6 and
  // gets the error.
  if (static_cast<uint64_t>(all.bytesUntilFull) >= bytes) {
    all.bytesUntilFull -= static_cast<int64_t>(bytes);
    return 0;
  }
  bytes = static_cast<size_t>(all.bytesUntilFull);
  all.bytesUntilFull = 0;
  return all.writeError != 0 ? all.writeError : ENOSPC;
}

namespace faults {

void failStep(FileStep step, int errorNumber, int times) {
  Faults& all = pendingFaults();
  std::lock_guard<std::mutex> lock(all.mutex);
  all.steps[static_cast<size_t>(step)] = PendingFault{errorNumber, times};
}

void failWritesAfter(int64_t bytes, int errorNumber) {
  Faults& all = pendingFaults();
  std::lock_guard<std::mutex> lock(all.mutex);
  // A negative count becomes 0, since -1 would mean that writes never fail.
  all.bytesUntilFull = bytes < 0 ? 0 : bytes;
  all.writeError = errorNumber;
}

void clear() {
  Faults& all = pendingFaults();
  std::lock_guard<std::mutex> lock(all.mutex);
  all.steps = {};
  all.bytesUntilFull = -1;
  all.writeError = 0;
}

}  // namespace faults
}  // namespace platform
