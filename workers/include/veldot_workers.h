// A pool of worker processes for hosts that render independent pieces of work at once: the bands
// of one stereogram, the frames of an animation. The library keeps one state per process and
// serialises its calls, so parallel work needs processes, not threads: each worker is forked from
// the host with a copy of everything the host had set up (the library's state, a key strip, a
// plan), runs the jobs it is handed by index, and writes its results into SharedMemory made
// before the fork. A job that fails reports the host::Error (or lack of memory) it threw to the
// parent, which rethrows it; a worker that dies is reported as an input Error. Workers are
// killed and reaped whenever the pool is left without close(), and die with the parent.
//
// Typical use:
//   workers::SharedMemory results(jobs * bytesPerJob);       // before the pool forks
//   workers::WorkerPool pool(count, [&](int job) { work(job, results.data()); });
//   for each job: wait for pool.hasIdleWorker() (pool.finished(-1)), then pool.start(job)
//   (or, to keep workers from waiting between jobs, for pool.hasRoom());
//   drain pool.finished(-1) until every job is back; pool.close();
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "veldot_host.h"

namespace veldot::workers {

// The CPUs this process may run on (its affinity mask, as taskset sets it), at least 1.
int availableCores();

// Memory the parent and every worker forked after it was made read and write alike (an
// anonymous shared mapping), zeroed. Throws std::bad_alloc when it cannot be had.
class SharedMemory {
 public:
  explicit SharedMemory(std::size_t bytes);
  ~SharedMemory();
  SharedMemory(const SharedMemory&) = delete;
  SharedMemory& operator=(const SharedMemory&) = delete;

  std::byte* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  std::byte* data_;
  std::size_t size_;
};

class WorkerPool {
 public:
  // Runs job(index) in a worker for every index handed to start(). The job may throw
  // host::Error or std::bad_alloc; anything it writes outside SharedMemory stays in its worker.
  using Job = std::function<void(int index)>;

  // Forks count workers (none is allowed: see addWorker). Throws an input Error when the system
  // will not make them.
  WorkerPool(int count, Job job);
  // Kills and reaps every worker still running.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  int size() const { return static_cast<int>(workers_.size()); }
  bool hasIdleWorker() const { return idle_ > 0; }
  // Some worker could take one more job, to start when its present one is done.
  bool hasRoom() const { return room_ > 0; }
  int busyWorkers() const { return busy_; }

  // Forks one more worker, idle, so that a caller can hand out jobs while the rest are forked.
  // Like the constructor it must be called while no other thread of this process can hold a lock
  // the worker will need (the library's, a stream's): the worker is a copy of the calling thread
  // alone. A reaping thread of closeInBackground() holds none. On failure it kills every worker
  // before it throws.
  void addWorker();

  // Hands job index to an idle worker, or when none is idle, queues it behind the job of a
  // worker that has only one: a worker handed its next job before it is done with this one
  // never waits for the caller between them. There must be room (hasRoom()).
  void start(int index);

  // The index of a job that has finished, waiting up to timeoutMs for one (-1: as long as it
  // takes, while any job runs). Empty when none finished in time or none is running. When the
  // job failed, or a worker died, every worker is killed and the job's Error (or
  // std::bad_alloc) is thrown. With a wakeFd (>= 0) it also returns, empty, as soon as that
  // descriptor is readable, and waits on it even while no job runs.
  std::optional<int> finished(int timeoutMs, int wakeFd = -1);

  // Lets every idle worker end, without waiting for it: for when no more jobs will come, so that
  // workers end while the last jobs run. Busy workers are kept, and can be handed more jobs.
  void releaseIdle();

  // Lets every worker end, once no job runs, without waiting for them: each sees its parent
  // hang up and exits while the caller goes on. No job can be started after it.
  void release();

  // Lets every worker end, once no job runs, and reaps them; throws an input Error if one did
  // not end cleanly.
  void close();

  // Lets every worker end, once no job runs, and reaps them on a thread of its own, so that the
  // caller need not wait while they end (a worker's end frees its memory, and may be the one to
  // free memory it shared). For when every job handed out has been reported done: how a worker
  // ends is then not reported. The thread is joined by waitForReleasedWorkers(), and at the
  // latest as the process exits, so no worker outlives the process.
  void closeInBackground();

 private:
  struct Worker {
    pid_t pid = -1;
    int socket = -1;  // the parent's end: job indexes out, results back
    int jobs = 0;     // handed to it and not yet reported
  };

  [[noreturn]] void fail(const host::Error& error);
  [[noreturn]] void failWorker(Worker& worker);
  void killAll();

  Job job_;
  pid_t parent_;
  std::vector<Worker> workers_;
  // Jobs a worker holds at most: the one it works on and the next.
  static constexpr int kMostJobs = 2;

  int idle_ = 0;  // workers with no job
  int busy_ = 0;  // workers with one or more
  int room_ = 0;  // jobs the workers could still be handed
};

// Waits until every worker any pool let go with closeInBackground() has ended and been reaped: a
// command calls it before it exits, so that it ends with its workers.
void waitForReleasedWorkers();

// ---- Stereograms -------------------------------------------------------------------------------

// The workers a stereogram of plan is worth, at most jobs: one for every few milliseconds of
// rendering it holds, so that a small picture is not held up starting workers it does not need.
// 1 means rendering in this process.
int stereogramWorkers(const host::StereogramPlan& plan, int jobs);

// host::renderStereogram with up to jobs worker processes (see stereogramWorkers) rendering
// bands at once, the same picture row for row. This process reads the depth a band at a time
// into a ring of bands in shared memory while the workers render, and writes the finished bands
// in order on a thread of its own, so memory stays in proportion to the width times the workers,
// not the height. An Error from reading, writing or any worker ends every worker before it is
// thrown.
void renderStereogram(const host::StereogramPlan& plan, host::DepthRows& depth,
                      host::PictureRows& out, int jobs);

}  // namespace veldot::workers
