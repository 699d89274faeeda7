#include "support/process_run.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/cpu_clock.h"

namespace bench {

namespace {

// The proportional set size of pid in kB, 0 once it is gone.
long long pssKilobytes(pid_t pid) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string line;
  while (std::getline(rollup, line)) {
    if (line.rfind("Pss:", 0) == 0) return std::stoll(line.substr(4));
  }
  return 0;
}

// Whether pid runs another program than this one: a child between fork and exec shares this
// process's pages, whose share would be counted as the command's.
bool hasExecuted(pid_t pid) {
  std::error_code error;
  const auto mine = std::filesystem::read_symlink("/proc/self/exe", error);
  const auto its = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
  return !error && its != mine;
}

// pid's and its children's proportional set sizes together, in kB.
long long treeKilobytes(pid_t pid) {
  long long total = pssKilobytes(pid);
  std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) +
                         "/children");
  pid_t child = 0;
  while (children >> child) total += pssKilobytes(child);
  return total;
}

// The first count CPUs of this process's affinity mask.
cpu_set_t firstCpus(int count) {
  cpu_set_t mine;
  cpu_set_t chosen;
  CPU_ZERO(&chosen);
  sched_getaffinity(0, sizeof mine, &mine);
  for (int cpu = 0; cpu < CPU_SETSIZE && count > 0; ++cpu) {
    if (CPU_ISSET(cpu, &mine)) CPU_SET(cpu, &chosen), --count;
  }
  return chosen;
}

}  // namespace

ProcessRun runProcess(const std::vector<std::string>& argv, int cpus, bool sampleMemory) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const cpu_set_t chosen = firstCpus(cpus);
  ProcessRun run;
  const double start = wallSeconds();
  const pid_t child = fork();
  if (child < 0) return run;
  if (child == 0) {
    if (cpus > 0) sched_setaffinity(0, sizeof chosen, &chosen);
    // What the command prints (--version) is not the table's.
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, STDOUT_FILENO);
    execv(args[0], args.data());
    _exit(127);
  }
  std::atomic<bool> ended = false;
  long long peak = 0;
  std::thread sampler([&] {
    bool executed = false;
    while (sampleMemory && !ended.load()) {
      executed = executed || hasExecuted(child);
      if (executed) peak = std::max(peak, treeKilobytes(child));
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  int status = 0;
  waitpid(child, &status, 0);
  run.seconds = wallSeconds() - start;
  ended = true;
  sampler.join();
  run.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  run.peakMebibytes = static_cast<double>(peak) / 1024;
  return run;
}

}  // namespace bench
