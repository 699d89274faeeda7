// A command run as its own process, timed by the wall clock, or measured for the most memory it
// and its worker processes held at once.
#pragma once

#include <string>
#include <vector>

namespace bench {

struct ProcessRun {
  bool succeeded = false;  // exited with status 0
  double seconds = 0;
  // The largest sum, over the process and its children, of their proportional set sizes (each
  // page shared by n processes counted 1/n in each), sampled every millisecond; 0 when not
  // measured.
  double peakMebibytes = 0;
};

// Runs argv (argv[0] the program's path) and waits for it. cpus > 0 restricts it to the first
// cpus CPUs this process may run on, as taskset would. Sampling the memory reads every page
// table of the processes, which slows them: time a run without it.
// Its standard output goes to /dev/null.
ProcessRun runProcess(const std::vector<std::string>& argv, int cpus, bool sampleMemory);

}  // namespace bench
