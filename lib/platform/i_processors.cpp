// The processor count on Linux: sched_getaffinity of the calling thread (a
// mask large enough for any machine the kernel supports), narrowed by the
// CPU quota of the process's cgroup. The cgroup files are read as hostile
// input: a bounded read, whole numbers only, anything else means no quota.
#include "lib/platform/i_processors.h"

#include <sched.h>

#include <charconv>
#include <cstdio>
#include <limits>

namespace platform {
namespace {

// 8192 processors, the kernel's largest configuration.
constexpr int kMaxProcessors = 8192;

// Runs `use` on the calling thread's affinity mask; false when it cannot be
// had.
template <class Use>
bool withAffinity(const Use& use) {
  cpu_set_t* set = CPU_ALLOC(kMaxProcessors);
  if (set == nullptr) return false;
  const size_t bytes = CPU_ALLOC_SIZE(kMaxProcessors);
  CPU_ZERO_S(bytes, set);
  const bool got = sched_getaffinity(0, bytes, set) == 0;
  if (got) use(set, bytes);
  CPU_FREE(set);
  return got;
}

int affinityCount() {
  int count = 1;
  withAffinity([&](const cpu_set_t* set, size_t bytes) { count = CPU_COUNT_S(bytes, set); });
  return count > 0 ? count : 1;
}

// The text without the spaces and line ends around it.
std::string_view trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// A whole decimal number, a minus sign allowed, nothing else in the text.
bool wholeNumber(std::string_view text, long long& value) {
  text = trimmed(text);
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && stop == end;
}

// The start of a small file (a cgroup file holds a line); empty when it
// cannot be read.
std::string readSmallFile(const std::string& path) {
  std::string text;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return text;
  char buffer[4096];
  const size_t got = std::fread(buffer, 1, sizeof buffer, file);
  std::fclose(file);
  text.assign(buffer, got);
  return text;
}

// The cgroup path of `hierarchy` in a /proc/self/cgroup text: the v2 line
// ("0::PATH") for an empty hierarchy, else the v1 line whose controllers
// include it ("N:cpu,cpuacct:PATH"). False when there is none.
bool cgroupPath(std::string_view text, std::string_view hierarchy, std::string& path) {
  while (!text.empty()) {
    const size_t lineEnd = text.find('\n');
    std::string_view line = text.substr(0, lineEnd);
    text = lineEnd == std::string_view::npos ? std::string_view() : text.substr(lineEnd + 1);
    const size_t first = line.find(':');
    if (first == std::string_view::npos) continue;
    const size_t second = line.find(':', first + 1);
    if (second == std::string_view::npos) continue;
    std::string_view controllers = line.substr(first + 1, second - first - 1);
    const std::string_view where = line.substr(second + 1);
    bool matches = hierarchy.empty() && controllers.empty() && line.substr(0, first) == "0";
    while (!hierarchy.empty() && !controllers.empty() && !matches) {
      const size_t comma = controllers.find(',');
      matches = controllers.substr(0, comma) == hierarchy;
      controllers = comma == std::string_view::npos ? std::string_view() : controllers.substr(comma + 1);
    }
    if (matches && !where.empty() && where.front() == '/') {
      path.assign(where);
      return true;
    }
  }
  return false;
}

// The tightest quota in processors read by `quotaIn(folder)` on the way
// from base + path up to base; 0 when none.
template <class QuotaIn>
int tightestOnTheWay(const std::string& base, std::string path, const QuotaIn& quotaIn) {
  int tightest = 0;
  for (;;) {
    // A path that does not exist under this mount (a container without a
    // cgroup namespace) simply yields nothing until its mount root.
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const int here = quotaIn(path == "/" ? base : base + path);
    if (here > 0 && (tightest == 0 || here < tightest)) tightest = here;
    if (path == "/" || path.empty()) return tightest;
    const size_t slash = path.rfind('/');
    path = slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
  }
}

}  // namespace

int quotaProcessors(long long quota, long long period) {
  if (quota <= 0 || period <= 0) return 0;
  const long long whole = quota / period;
  if (whole >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return whole < 1 ? 1 : static_cast<int>(whole);
}

int processorsOfCpuMax(std::string_view text) {
  text = trimmed(text);
  const size_t space = text.find(' ');
  if (space == std::string_view::npos) return 0;
  const std::string_view quota = text.substr(0, space);
  long long period = 0, limit = 0;
  if (!wholeNumber(text.substr(space + 1), period)) return 0;
  if (quota == "max" || !wholeNumber(quota, limit)) return 0;
  return quotaProcessors(limit, period);
}

int processorsOfCfsQuota(std::string_view quota, std::string_view period) {
  long long limit = 0, length = 0;
  if (!wholeNumber(quota, limit) || !wholeNumber(period, length)) return 0;
  return quotaProcessors(limit, length);
}

int cgroupQuotaProcessors(const std::string& root, const std::string& selfCgroupFile) {
  const std::string self = readSmallFile(selfCgroupFile);
  std::string path;
  if (cgroupPath(self, "", path)) {
    const int v2 = tightestOnTheWay(root, path, [](const std::string& folder) {
      return processorsOfCpuMax(readSmallFile(folder + "/cpu.max"));
    });
    if (v2 > 0) return v2;
  }
  if (!cgroupPath(self, "cpu", path)) return 0;
  for (const char* mount : {"/cpu", "/cpu,cpuacct", "/cpuacct,cpu"}) {
    const int v1 = tightestOnTheWay(root + mount, path, [](const std::string& folder) {
      return processorsOfCfsQuota(readSmallFile(folder + "/cpu.cfs_quota_us"),
                                  readSmallFile(folder + "/cpu.cfs_period_us"));
    });
    if (v1 > 0) return v1;
  }
  return 0;
}

int usableProcessorCount() {
  const int visible = affinityCount();
  const int quota = cgroupQuotaProcessors("/sys/fs/cgroup", "/proc/self/cgroup");
  return quota > 0 && quota < visible ? quota : visible;
}

std::vector<int> usableProcessorIds() {
  std::vector<int> ids;
  withAffinity([&](const cpu_set_t* set, size_t bytes) {
    for (int id = 0; id < kMaxProcessors; ++id)
      if (CPU_ISSET_S(static_cast<size_t>(id), bytes, set)) ids.push_back(id);
  });
  return ids;
}

bool pinCurrentThread(int id) {
  if (id < 0 || id >= kMaxProcessors) return false;
  cpu_set_t* set = CPU_ALLOC(kMaxProcessors);
  if (set == nullptr) return false;
  const size_t bytes = CPU_ALLOC_SIZE(kMaxProcessors);
  CPU_ZERO_S(bytes, set);
  CPU_SET_S(static_cast<size_t>(id), bytes, set);
  const bool pinned = sched_setaffinity(0, bytes, set) == 0;
  CPU_FREE(set);
  return pinned;
}

}  // namespace platform
