// Per-position minima, medians, the fastest yardstick and the yardstick's
// spread of a benchmark case.
#include "tools/bench/case_figures.h"

#include <algorithm>
#include <limits>

namespace bench {

// Takes a copy because sorting would otherwise destroy the caller's position order. An even count
// averages the middle two: {9, 1, 4, 2} gives 3.
double median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

CaseFigures caseFigures(const CaseSamples& samples) {
  CaseFigures figures;
  const size_t positions = static_cast<size_t>(samples.positions);
  // Ensures at least one full pass and equal lengths, so the division and the shared index below
  // are valid; otherwise all figures stay zero.
  if (positions == 0 || samples.storeNs.size() < positions || samples.frameNs.size() != samples.storeNs.size())
    return figures;
  // Integer division drops an incomplete last pass: 10 samples over 4 positions give 2 passes.
  const size_t passes = samples.storeNs.size() / positions;
  const double infinity = std::numeric_limits<double>::infinity();
  std::vector<double> storeMinima(positions, infinity), frameMinima(positions, infinity);
  double slowestPass = 0, fastestPass = infinity;
  for (size_t pass = 0; pass < passes; ++pass) {
    const auto first = samples.storeNs.begin() + static_cast<std::ptrdiff_t>(pass * positions);
    const double passMedian = median(std::vector<double>(first, first + static_cast<std::ptrdiff_t>(positions)));
    slowestPass = std::max(slowestPass, passMedian);
    fastestPass = std::min(fastestPass, passMedian);
    for (size_t i = 0; i < positions; ++i) {
      storeMinima[i] = std::min(storeMinima[i], samples.storeNs[pass * positions + i]);
      frameMinima[i] = std::min(frameMinima[i], samples.frameNs[pass * positions + i]);
    }
  }
  // Frames differ by position, hence a median; the yardstick takes the overall minimum. Frame
  // minima {6, 8, 10} and store minima {3, 2, 4} give xStore 8 / 2 = 4.
  figures.frameNs = median(frameMinima);
  figures.storeNs = *std::min_element(storeMinima.begin(), storeMinima.end());
  if (figures.storeNs > 0) figures.xStore = figures.frameNs / figures.storeNs;
  // Pass medians of 100 and 115 give 0.15, above the 0.10 limit, so unsteady. A single pass always
  // gives 0.
  if (fastestPass > 0) figures.storeSpread = slowestPass / fastestPass - 1.0;
  figures.unsteady = figures.storeSpread > kSteadySpread;
  return figures;
}

}  // namespace bench
