#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "job_report.h"
#include "veldot_workers.h"
#include "worker_loop.h"

namespace veldot::workers {

namespace {

host::Error systemError(const std::string& what) {
  return host::Error(host::ErrorKind::kInput, what + ": " + std::strerror(errno));
}

// Waits for pid to end, through interruptions; its status, or -1 when it cannot be had.
int reap(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

std::string endOf(int status) {
  if (status < 0) return "could not be waited for";
  if (WIFSIGNALED(status)) {
    return "was killed by signal " + std::to_string(WTERMSIG(status)) + " (" +
           strsignal(WTERMSIG(status)) + ")";
  }
  return "exited with status " + std::to_string(WEXITSTATUS(status));
}

}  // namespace

WorkerPool::WorkerPool(int count, Job job) : job_(std::move(job)), parent_(getpid()) {
  workers_.reserve(static_cast<std::size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) addWorker();
}

void WorkerPool::addWorker() {
  try {
    int ends[2];
    // Sequenced packets keep message boundaries, so one recv takes one whole index or report, and
    // a closed end reads as 0 bytes.
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) {
      throw systemError("cannot start a worker process");
    }
    const pid_t pid = fork();
    if (pid < 0) {
      ::close(ends[0]);
      ::close(ends[1]);
      throw systemError("cannot start a worker process");
    }
    if (pid == 0) {
      // Only its own socket stays open, so each worker sees its parent hang up.
      ::close(ends[0]);
      for (const Worker& earlier : workers_) ::close(earlier.socket);
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != parent_) _exit(1);  // the parent died before the line above
      // Does not return, so the child never reaches the parent's bookkeeping below.
      runWorker(ends[1], job_);
    }
    ::close(ends[1]);
    workers_.push_back(Worker{pid, ends[0], 0});
    ++idle_;
    room_ += kMostJobs;
  } catch (...) {
    // The constructor adds workers through here, and no destructor runs when it throws, so those
    // already forked must be ended now.
    killAll();
    throw;
  }
}

WorkerPool::~WorkerPool() {
  killAll();
}

// Each worker is reaped after its kill so that no zombie stays. A pid of -1 marks one already
// reaped, whose number the system may have given to another process.
void WorkerPool::killAll() {
  for (Worker& worker : workers_) {
    if (worker.pid > 0) {
      kill(worker.pid, SIGKILL);
      reap(worker.pid);
      worker.pid = -1;
    }
    if (worker.socket >= 0) ::close(worker.socket);
    worker.socket = -1;
  }
  workers_.clear();
  idle_ = 0;
  busy_ = 0;
  room_ = 0;
}

void WorkerPool::fail(const host::Error& error) {
  killAll();
  throw error;
}

// Reaped before fail() kills the rest, so the message tells how the worker itself ended rather
// than the SIGKILL from killAll().
void WorkerPool::failWorker(Worker& worker) {
  // Its end is known: it has closed its socket, so it has ended or is about to.
  const int status = reap(worker.pid);
  worker.pid = -1;
  fail(host::Error(host::ErrorKind::kInput, "a worker process " + endOf(status)));
}

// Does nothing when no worker has room, so the caller must check for room first or the index is
// lost.
void WorkerPool::start(int index) {
  // An idle worker first; else one whose job is its only one.
  Worker* chosen = nullptr;
  for (Worker& worker : workers_) {
    if (worker.socket < 0 || worker.jobs >= kMostJobs) continue;
    if (chosen == nullptr || worker.jobs < chosen->jobs) chosen = &worker;
    if (worker.jobs == 0) break;
  }
  if (chosen == nullptr) return;
  Worker& worker = *chosen;
  const int32_t job = index;
  ssize_t sent;
  do {
    // MSG_NOSIGNAL turns a write to a dead worker into an error handled below, where SIGPIPE would
    // end this process.
    sent = send(worker.socket, &job, sizeof job, MSG_NOSIGNAL);
  } while (sent < 0 && errno == EINTR);
  if (sent != static_cast<ssize_t>(sizeof job)) failWorker(worker);
  // A first job moves the worker from idle to busy; a further one waits in its socket and takes
  // only room.
  if (worker.jobs++ == 0) {
    --idle_;
    ++busy_;
  }
  --room_;
}

// Takes at most one report per call; others stay in their sockets for the next. Returns nothing on
// a timeout or when only wakeFd is readable, and throws what a failed job reported.
std::optional<int> WorkerPool::finished(int timeoutMs, int wakeFd) {
  if (busyWorkers() == 0 && wakeFd < 0) return std::nullopt;
  std::vector<pollfd> sockets;
  sockets.reserve(workers_.size() + 1);
  // A released worker has socket -1, which poll skips with revents 0, so its place in the list can
  // stay.
  for (const Worker& worker : workers_) sockets.push_back(pollfd{worker.socket, POLLIN, 0});
  // Last, so that the workers' sockets keep the indexes of their workers.
  if (wakeFd >= 0) sockets.push_back(pollfd{wakeFd, POLLIN, 0});
  int ready;
  do {
    ready = poll(sockets.data(), sockets.size(), timeoutMs);
  } while (ready < 0 && errno == EINTR && timeoutMs < 0);
  if (ready < 0 && errno != EINTR) fail(systemError("cannot wait for the worker processes"));
  for (std::size_t i = 0; i < workers_.size() && ready > 0; ++i) {
    if (sockets[i].revents == 0) continue;
    Worker& worker = workers_[i];
    JobReport report;
    ssize_t got;
    do {
      got = recv(worker.socket, &report, sizeof report, 0);
    } while (got < 0 && errno == EINTR);
    // An idle worker has no report to send, so anything readable from it, a hang-up included,
    // counts as a failure.
    if (got < static_cast<ssize_t>(offsetof(JobReport, message)) || worker.jobs == 0) {
      failWorker(worker);
    }
    report.message[sizeof report.message - 1] = '\0';
    if (--worker.jobs == 0) {
      ++idle_;
      --busy_;
    }
    ++room_;
    // fail() throws, so no case runs on into the next.
    switch (report.outcome) {
      case JobOutcome::kDone:
        return report.index;
      case JobOutcome::kUsageError:
        fail(host::Error(host::ErrorKind::kUsage, report.message));
      case JobOutcome::kInputError:
        fail(host::Error(host::ErrorKind::kInput, report.message));
      case JobOutcome::kOutOfMemory:
        killAll();
        throw std::bad_alloc();
    }
    fail(host::Error(host::ErrorKind::kInput, "a worker process sent a report it cannot send"));
  }
  return std::nullopt;
}

// Closing the socket makes the worker's recv return 0 and the worker exit. Its entry and pid stay,
// to be reaped when the pool closes.
void WorkerPool::releaseIdle() {
  for (Worker& worker : workers_) {
    if (worker.jobs > 0 || worker.socket < 0) continue;
    ::close(worker.socket);
    worker.socket = -1;
    --idle_;
    room_ -= kMostJobs;
  }
}

// Meant for when every job has been reported: a worker that can no longer send its report exits
// with a nonzero status, which close() throws as a failure.
void WorkerPool::release() {
  for (Worker& worker : workers_) {
    if (worker.socket >= 0) ::close(worker.socket);
    worker.socket = -1;
  }
  idle_ = 0;
  room_ = 0;
}

namespace {

// The threads reaping workers that closeInBackground() let go, waited for before the process
// ends: every worker is reaped by the command itself, so none outlives it and their time is
// counted in its own. The threads are detached (a forked worker must inherit no joinable thread
// of its parent's) and counted instead; the count is never destroyed, so that a thread past its
// last decrement touches nothing that exit tears down.
class Reapers {
 public:
  // pids reaped on a thread of their own; here, when no thread can be had.
  void add(std::vector<pid_t> pids) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      ++running_;
    }
    try {
      std::thread([this, pids] {
        for (pid_t pid : pids) reap(pid);
        finished();
      }).detach();
    } catch (const std::system_error&) {
      for (pid_t pid : pids) reap(pid);
      finished();
    }
  }
  void waitAll() {
    // A forked copy of the process has none of these threads, and its workers are not its own.
    if (getpid() != owner_) return;
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return running_ == 0; });
  }

 private:
  void finished() {
    const std::lock_guard<std::mutex> lock(mutex_);
    --running_;
    done_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable done_;
  int running_ = 0;
  pid_t owner_ = getpid();
};

Reapers& reapers() {
  static Reapers* const all = [] {
    auto* made = new Reapers;
    std::atexit([] { reapers().waitAll(); });
    return made;
  }();
  return *all;
}

}  // namespace

void WorkerPool::closeInBackground() {
  release();
  std::vector<pid_t> pids;
  for (Worker& worker : workers_) pids.push_back(std::exchange(worker.pid, -1));
  workers_.clear();
  busy_ = 0;
  // A worker's status tells nothing once every job it was handed has been reported.
  reapers().add(std::move(pids));
}

void waitForReleasedWorkers() {
  reapers().waitAll();
}

// Every worker is reaped before anything is thrown, so a bad status leaves none behind; the first
// one found is reported.
void WorkerPool::close() {
  release();
  std::string failure;
  for (Worker& worker : workers_) {
    const int status = reap(worker.pid);
    worker.pid = -1;
    if (failure.empty() && status != 0) failure = "a worker process " + endOf(status);
  }
  workers_.clear();
  idle_ = 0;
  busy_ = 0;
  room_ = 0;
  if (!failure.empty()) throw host::Error(host::ErrorKind::kInput, failure);
}

}  // namespace veldot::workers
