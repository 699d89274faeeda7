/*
 * Counts the CPUs in the affinity mask, or the processors online when the mask cannot be read.
 */
#include <sched.h>
#include <unistd.h>

#include <algorithm>

#include "veldot_workers.h"

namespace veldot::workers {

int availableCores() {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  if (sched_getaffinity(0, sizeof cpus, &cpus) == 0) return std::max(1, CPU_COUNT(&cpus));
  return static_cast<int>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
}

}  // namespace veldot::workers
