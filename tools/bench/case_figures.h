// The figures of one benchmark case from its timed pairs. Every pass over
// the camera path times, at each position, one yardstick (the store loop)
// and then one frame. The fastest of each over the passes is kept per
// position; the case's frame time is the median of the frame minima over
// the positions, compared with the fastest yardstick of the same case, so
// both come from the same seconds of the machine.
#pragma once

#include <vector>

namespace bench {

// The pairs of one case, pass after pass, each pass in position order.
struct CaseSamples {
  int positions = 0;
  std::vector<double> storeNs;
  std::vector<double> frameNs;

  void add(double store, double frame) {
    storeNs.push_back(store);
    frameNs.push_back(frame);
  }
};

struct CaseFigures {
  double frameNs = 0;  // median over positions of the frame minima
  double storeNs = 0;  // fastest yardstick of the case
  double xStore = 0;   // frameNs / storeNs
  // How far the machine's speed moved while the case ran: the median
  // yardstick of the slowest pass over that of the fastest pass, minus 1.
  // Every pass visits the same positions, so what the frame before a
  // yardstick leaves in the caches cancels out.
  double storeSpread = 0;
  bool unsteady = false;  // storeSpread above kSteadySpread
};

// A yardstick that moved more than this within one case means the machine
// changed speed while the case ran; its ratio is not to be trusted.
constexpr double kSteadySpread = 0.10;

double median(std::vector<double> values);
CaseFigures caseFigures(const CaseSamples& samples);

}  // namespace bench
