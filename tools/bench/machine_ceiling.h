// The machine's own speed-up from more threads, measured outside the frame
// pool: a fixed vector loop in registers on threads of its own, each pinned
// to a processor of its own.
#pragma once

#include <vector>

namespace bench {

class MachineCeiling {
 public:
  MachineCeiling(int threads, bool avx2);

  // One turn: the loop timed on one pinned thread, then on all of them
  // together; each time kept when it is the fastest so far.
  void time();
  // How much more vector work the threads do together than one alone: the
  // sum over the threads of the one-thread time over each one's own time,
  // from the fastest of the turns; 0 before a turn or when no thread could
  // be pinned.
  double speedup() const;

 private:
  int threads;
  bool avx2;
  std::vector<int> processors;
  double alone;
  std::vector<double> together;
  unsigned seed = 1;
};

}  // namespace bench
