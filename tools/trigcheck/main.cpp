// vantorel-trigcheck [--stride N] [--threads N]: compares walk::sine,
// cosine, tangent and arctangent with the C library's sinf, cosf, tanf and
// atanf on every float bit pattern (every Nth with --stride), and prints one
// line per function:
//   sine: 4294967296 inputs, 0 differ, 0 NaN payloads differ, 61.2 s
// A result differs when its bits differ; two NaNs agree when both are NaN
// with the same sign (their payloads are counted apart). The first
// differing inputs are listed with both results and the distance in units
// in the last place. The hypotenuse follows, on the pairs the column rays
// use and on 2^30 random pairs (fewer with --stride). Exit status 0 when nothing differs, 1 when
// something does, 2 for a usage error.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "lib/cli/command_line.h"
#include "lib/cli/value_setters.h"
#include "lib/walk/trig.h"
#include "tools/trigcheck/library_functions.h"

namespace {

// The bit views of the walk's own float code.
constexpr auto bitsOf = walk::bits::of;
constexpr auto floatOf = walk::bits::toFloat;
using trigcheck::Function;
using trigcheck::isNaN;
using trigcheck::kFunctions;

// Floats mapped to integers in the order of their values, so that the
// difference of two is their distance in units in the last place.
int64_t ordered(float x) {
  const uint32_t u = bitsOf(x);
  return (u >> 31) != 0 ? -static_cast<int64_t>(u & 0x7fffffffu) : static_cast<int64_t>(u);
}

// Both NaN with the same sign, read on the bits: the compiler takes a
// hypotenuse to be non-negative and would fold its signbit to 0.
bool sameSignNaNs(uint32_t a, uint32_t b) { return isNaN(a) && isNaN(b) && (a >> 31) == (b >> 31); }

struct Tally {
  uint64_t inputs = 0;
  uint64_t differ = 0;
  uint64_t payloads = 0;
  int64_t largestUlps = 0;
  uint32_t largestAt = 0;
};

constexpr size_t kListed = 8;

struct Shared {
  std::mutex lock;
  Tally total;
  std::vector<uint32_t> firstDiffering;  // up to kListed, smallest bits first
};

void compareSlice(const Function& f, uint64_t begin, uint64_t step, Shared& shared) {
  Tally tally;
  std::vector<uint32_t> differing;
  for (uint64_t i = begin; i <= 0xffffffffu; i += step) {
    const uint32_t u = static_cast<uint32_t>(i);
    const float x = floatOf(u);
    const float a = f.ours(x);
    const float b = f.library(x);
    ++tally.inputs;
    const uint32_t ua = bitsOf(a);
    const uint32_t ub = bitsOf(b);
    if (ua == ub) continue;
    if (sameSignNaNs(ua, ub)) {
      ++tally.payloads;
      continue;
    }
    ++tally.differ;
    if (differing.size() < kListed) differing.push_back(u);
    if (!std::isnan(a) && !std::isnan(b)) {
      const int64_t ulps = std::llabs(ordered(a) - ordered(b));
      if (ulps > tally.largestUlps) {
        tally.largestUlps = ulps;
        tally.largestAt = u;
      }
    } else if (tally.largestUlps == 0) {
      tally.largestAt = u;
    }
  }
  const std::lock_guard<std::mutex> guard(shared.lock);
  shared.total.inputs += tally.inputs;
  shared.total.differ += tally.differ;
  shared.total.payloads += tally.payloads;
  if (tally.largestUlps > shared.total.largestUlps) {
    shared.total.largestUlps = tally.largestUlps;
    shared.total.largestAt = tally.largestAt;
  }
  shared.firstDiffering.insert(shared.firstDiffering.end(), differing.begin(), differing.end());
  std::sort(shared.firstDiffering.begin(), shared.firstDiffering.end());
  if (shared.firstDiffering.size() > kListed) shared.firstDiffering.resize(kListed);
}


// The pairs of the column rays: the projection distance of every screen
// size up to 16384 (the width, or four thirds of the height) with every
// column offset up to half that width; then random bit patterns, NaNs and
// infinities among them (every stride-th distance, 2^30 / stride random
// pairs). Returns whether none differs.
bool compareHypotenuse(uint64_t threads, uint64_t stride) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<float> distances;
  for (int i = 1; i <= 16384; ++i) {
    distances.push_back(static_cast<float>(i));
    distances.push_back(static_cast<float>(i) * 4.0f / 3.0f);
  }
  std::sort(distances.begin(), distances.end());
  distances.erase(std::unique(distances.begin(), distances.end()), distances.end());
  const uint64_t randomPairs = (uint64_t{1} << 30) / stride + 1;
  std::atomic<uint64_t> inputs{0};
  std::atomic<uint64_t> differ{0};
  std::atomic<uint64_t> payloads{0};
  std::mutex lock;
  std::vector<std::pair<uint32_t, uint32_t>> listed;
  auto compare = [&](float x, float y, uint64_t& count, uint64_t& differing, uint64_t& nans) {
    ++count;
    const float a = walk::hypotenuse(x, y);
    const float b = std::hypot(x, y);
    if (bitsOf(a) == bitsOf(b)) return;
    if (sameSignNaNs(bitsOf(a), bitsOf(b))) {
      ++nans;
      return;
    }
    ++differing;
    const std::lock_guard<std::mutex> guard(lock);
    if (listed.size() < kListed) listed.emplace_back(bitsOf(x), bitsOf(y));
  };
  std::vector<std::thread> workers;
  for (uint64_t t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      uint64_t count = 0, differing = 0, nans = 0;
      for (uint64_t d = t * stride; d < distances.size(); d += threads * stride) {
        const int half = static_cast<int>(distances[d] / 2.0f) + 1;
        for (int column = -half; column <= half; ++column) {
          compare(distances[d], static_cast<float>(column), count, differing, nans);
        }
      }
      // A 64-bit linear congruential sequence, its high half as two floats.
      uint64_t state = 0x9e3779b97f4a7c15ull * (t + 1);
      for (uint64_t i = t; i < randomPairs; i += threads) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const uint64_t high = state >> 32;
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        compare(floatOf(static_cast<uint32_t>(high)), floatOf(static_cast<uint32_t>(state >> 32)), count,
                differing, nans);
      }
      inputs += count;
      differ += differing;
      payloads += nans;
    });
  }
  for (std::thread& worker : workers) worker.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("hypotenuse: %llu pairs, %llu differ, %llu NaN payloads differ, %.1f s\n",
              static_cast<unsigned long long>(inputs.load()), static_cast<unsigned long long>(differ.load()),
              static_cast<unsigned long long>(payloads.load()), seconds);
  for (const auto& [x, y] : listed) {
    std::printf("  %08x, %08x: ours %08x, library %08x\n", x, y, bitsOf(walk::hypotenuse(floatOf(x), floatOf(y))),
                bitsOf(std::hypot(floatOf(x), floatOf(y))));
  }
  return differ.load() == 0;
}

}  // namespace

int main(int argc, char** argv) {
  int stride = 1;
  int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 64u));
  const cli::CommandLine line{
      "vantorel-trigcheck",
      "Compares walk::sine, cosine, tangent and arctangent with the C library's sinf,\n"
      "cosf, tanf and atanf on every float bit pattern and prints, per function, how\n"
      "many inputs differ (NaNs agree when both are NaN with the same sign; their\n"
      "payloads are counted apart), the first of them and the largest difference;\n"
      "then walk::hypotenuse against hypotf on the column rays' pairs and random pairs.\n",
      {{"--stride", "N", "compare every Nth bit pattern only (default 1: all 2^32)",
        cli::integer(stride, 1, 0x7fffffff)},
       {"--threads", "N", "compare on N threads, 1..64 (default: the processors)", cli::integer(threads, 1, 64)}},
      {},
      "Exit status: 0 when no input differs, 1 when one does, 2 for a usage error.\n"};
  std::string problem;
  const cli::Outcome outcome = cli::parse(line, argc, argv, problem);
  if (outcome != cli::Outcome::run) return cli::answer(line, outcome, problem);

  bool allAgree = true;
  for (const Function& f : kFunctions) {
    const auto start = std::chrono::steady_clock::now();
    Shared shared;
    std::vector<std::thread> workers;
    const uint64_t step = static_cast<uint64_t>(stride);
    const uint64_t count = static_cast<uint64_t>(threads);
    for (uint64_t t = 0; t < count; ++t) {
      workers.emplace_back(compareSlice, std::cref(f), t * step, count * step, std::ref(shared));
    }
    for (std::thread& worker : workers) worker.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const Tally& t = shared.total;
    std::printf("%s: %llu inputs, %llu differ, %llu NaN payloads differ, %.1f s\n", f.name,
                static_cast<unsigned long long>(t.inputs), static_cast<unsigned long long>(t.differ),
                static_cast<unsigned long long>(t.payloads), seconds);
    for (const uint32_t u : shared.firstDiffering) {
      const float x = floatOf(u);
      std::printf("  %08x (%.9g): ours %08x, library %08x\n", u, static_cast<double>(x), bitsOf(f.ours(x)),
                  bitsOf(f.library(x)));
    }
    if (t.differ != 0) {
      std::printf("  largest difference %lld ulps at %08x\n", static_cast<long long>(t.largestUlps), t.largestAt);
      allAgree = false;
    }
    std::fflush(stdout);
  }
  allAgree = compareHypotenuse(static_cast<uint64_t>(threads), static_cast<uint64_t>(stride)) && allAgree;
  return allAgree ? 0 : 1;
}
