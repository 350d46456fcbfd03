// How many processors this process may use: the size of its affinity mask,
// which a user narrows with taskset or a container with its CPU set, and
// no more than its CPU quota pays for (cgroup v2 cpu.max, or the v1 CFS
// quota), which a container's --cpus sets. Also the processors it may run
// on by number, and pinning the calling thread to one of them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// At least 1, also when the system cannot say.
int usableProcessorCount();

// The processors the affinity mask names, by number (empty when the system
// cannot say).
std::vector<int> usableProcessorIds();

// Keeps the calling thread on processor `id` from now on; false when the
// system refuses.
bool pinCurrentThread(int id);

// Whole processors a quota of `quota` microseconds per `period` pays for:
// at least 1; 0 for no quota.
int quotaProcessors(long long quota, long long period);

// Processors that a cgroup v2 cpu.max text gives ("QUOTA PERIOD", or "max
// PERIOD" for none); 0 for none and for a text that is not of that form.
int processorsOfCpuMax(std::string_view text);

// Processors that the cgroup v1 texts of cpu.cfs_quota_us and
// cpu.cfs_period_us give (a quota of -1 for none); 0 for none and for
// texts that are not whole numbers.
int processorsOfCfsQuota(std::string_view quota, std::string_view period);

// The CPU quota of this process's cgroup, in processors: read from the
// cgroup file system mounted at `root` (/sys/fs/cgroup) for the cgroup that
// `selfCgroupFile` (/proc/self/cgroup) names, the tightest quota on the way
// from that cgroup up to the root (v2, else the v1 cpu controller). 0 when
// no quota holds or none can be read.
int cgroupQuotaProcessors(const std::string& root, const std::string& selfCgroupFile);

}  // namespace platform
