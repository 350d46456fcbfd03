// The presenter's ways in order, and the fallback from one that failed.
#include "lib/platform/sdl/present_ways.h"

namespace platform::sdl {

size_t PresentWayChain::openFrom(PresentTargets& targets, size_t first) {
  for (size_t i = first; i < count; ++i) {
    if (targets.openWay(order[i])) return i;
  }
  return count;
}

PresentWay PresentWayChain::startWith(PresentTargets& targets, const PresentWay* ways, size_t waysCount) {
  if (way() != PresentWay::kNone) targets.closeWay(way());
  order = ways;
  count = waysCount;
  inUse = openFrom(targets, 0);
  return way();
}

bool PresentWayChain::show(PresentTargets& targets, const FrameRef& frame) {
  while (inUse < count) {
    const PresentWay current = order[inUse];
    if (targets.showThrough(current, frame)) return true;
    targets.closeWay(current);
    inUse = openFrom(targets, inUse + 1);
    if (!announced) {
      // Once per chain: a second fallback says nothing new to the user.
      targets.announceFallback(current, way());
      announced = true;
    }
  }
  return false;
}

void PresentWayChain::forget() { inUse = count; }

}  // namespace platform::sdl
