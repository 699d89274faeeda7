// The worker pool: jobs run in processes of their own and their results come back through shared
// memory; a failing job or a dying worker ends the pool with one Error, and no worker is left
// behind in any case.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <new>
#include <set>
#include <sstream>
#include <string>

#include "veldot_workers.h"

namespace veldot::workers {
namespace {

// True when this process has no children left, running or unreaped.
bool noChildrenLeft() {
  return waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD;
}

// Children of this process that have ended and wait to be reaped, from every process's stat line:
// "pid (name) state ppid ...".
int endedChildren() {
  int ended = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    const std::size_t end = line.rfind(')');
    if (end == std::string::npos) continue;
    std::istringstream rest(line.substr(end + 1));
    char state = 0;
    pid_t parent = 0;
    if (rest >> state >> parent && state == 'Z' && parent == getpid()) ++ended;
  }
  return ended;
}

struct JobResult {
  int square;
  pid_t worker;
};

// Hands out jobs 0..jobs-1 as workers become idle and collects every one.
std::set<int> runAll(WorkerPool& pool, int jobs) {
  std::set<int> done;
  for (int next = 0; next < jobs;) {
    if (pool.hasIdleWorker()) {
      pool.start(next++);
    } else {
      done.insert(*pool.finished(-1));
    }
  }
  while (auto index = pool.finished(-1)) done.insert(*index);
  return done;
}

TEST(WorkerPool, JobsRunInWorkersAndWriteIntoSharedMemory) {
  constexpr int kJobs = 200;
  SharedMemory memory(kJobs * sizeof(JobResult));
  auto* results = reinterpret_cast<JobResult*>(memory.data());
  int copied = 0;  // a worker's writes outside shared memory stay in the worker
  WorkerPool pool(4, [&](int index) {
    results[index] = JobResult{index * index, getpid()};
    copied = 1;
  });
  EXPECT_EQ(pool.size(), 4);
  const std::set<int> done = runAll(pool, kJobs);
  pool.close();
  EXPECT_EQ(done.size(), static_cast<std::size_t>(kJobs));
  EXPECT_EQ(*done.begin(), 0);
  EXPECT_EQ(*done.rbegin(), kJobs - 1);
  std::set<pid_t> workers;
  for (int i = 0; i < kJobs; ++i) {
    EXPECT_EQ(results[i].square, i * i) << "job " << i;
    EXPECT_NE(results[i].worker, getpid());
    workers.insert(results[i].worker);
  }
  EXPECT_LE(workers.size(), 4u);
  EXPECT_EQ(copied, 0);
  EXPECT_TRUE(noChildrenLeft());
}

TEST(WorkerPool, NothingFinishedWhenNoJobRuns) {
  WorkerPool pool(2, [](int) {});
  EXPECT_EQ(pool.finished(-1), std::nullopt);
  pool.start(5);
  EXPECT_EQ(pool.busyWorkers(), 1);
  EXPECT_EQ(pool.finished(-1), 5);
  pool.close();
  EXPECT_TRUE(noChildrenLeft());
}

// A readable wake descriptor ends a wait with nothing finished, with or without a job running,
// and once released the workers end by themselves: close() only reaps them.
TEST(WorkerPool, AWakeDescriptorEndsTheWaitAndReleasedWorkersEndAlone) {
  int wake[2];
  ASSERT_EQ(pipe(wake), 0);
  WorkerPool pool(2, [](int) { usleep(200000); });
  ASSERT_EQ(write(wake[1], "x", 1), 1);
  EXPECT_EQ(pool.finished(-1, wake[0]), std::nullopt);
  pool.start(4);
  EXPECT_EQ(pool.finished(-1, wake[0]), std::nullopt);  // long before the job is done
  EXPECT_EQ(pool.busyWorkers(), 1);
  EXPECT_EQ(pool.finished(-1), 4);
  pool.release();
  EXPECT_EQ(pool.finished(-1, wake[0]), std::nullopt);
  EXPECT_NO_THROW(pool.close());
  EXPECT_TRUE(noChildrenLeft());
  close(wake[0]);
  close(wake[1]);
}

// A job that notes the worker it ran on in ranOn[index] (shared memory), job 0 after a sleep of
// firstJobMicros, so that it is still running meanwhile.
WorkerPool::Job notingWorker(pid_t* ranOn, useconds_t firstJobMicros) {
  return [ranOn, firstJobMicros](int index) {
    if (index == 0) usleep(firstJobMicros);
    ranOn[index] = getpid();
  };
}

// A pool grown a worker at a time runs jobs handed out between the forks; idle workers let go
// end by themselves while a busy one finishes its job and takes another.
TEST(WorkerPool, GrowsAWorkerAtATimeAndLetsIdleWorkersGoWhileOthersWork) {
  SharedMemory memory(2 * sizeof(pid_t));
  auto* ranOn = reinterpret_cast<pid_t*>(memory.data());
  WorkerPool pool(0, notingWorker(ranOn, 200000));
  EXPECT_EQ(pool.size(), 0);
  EXPECT_FALSE(pool.hasIdleWorker());
  pool.addWorker();
  pool.start(0);  // the slow job, before the second worker is forked
  pool.addWorker();
  pool.addWorker();
  EXPECT_EQ(pool.size(), 3);
  pool.releaseIdle();
  EXPECT_FALSE(pool.hasIdleWorker());
  EXPECT_EQ(pool.busyWorkers(), 1);
  // The two released workers end while job 0 still runs (left for close() to reap).
  int ended = 0;
  for (int tries = 0; tries < 150 && ended < 2; ++tries) {
    usleep(1000);
    ended = endedChildren();
  }
  EXPECT_EQ(ended, 2);
  EXPECT_EQ(pool.finished(-1), 0);
  EXPECT_TRUE(pool.hasIdleWorker());  // the busy one was kept, and is idle again
  pool.start(1);
  EXPECT_EQ(pool.finished(-1), 1);
  EXPECT_EQ(ranOn[0], ranOn[1]);
  EXPECT_NO_THROW(pool.close());
  EXPECT_TRUE(noChildrenLeft());
}

// A busy worker takes one more job, queued behind its own; it runs them in order.
TEST(WorkerPool, QueuesOneJobBehindABusyWorkersOwn) {
  SharedMemory memory(2 * sizeof(pid_t));
  auto* ranOn = reinterpret_cast<pid_t*>(memory.data());
  WorkerPool pool(1, notingWorker(ranOn, 50000));
  pool.start(0);
  EXPECT_FALSE(pool.hasIdleWorker());
  EXPECT_TRUE(pool.hasRoom());
  pool.start(1);
  EXPECT_FALSE(pool.hasRoom());
  EXPECT_EQ(pool.busyWorkers(), 1);
  EXPECT_EQ(pool.finished(-1), 0);
  EXPECT_FALSE(pool.hasIdleWorker());  // job 1 is still its own
  EXPECT_EQ(pool.finished(-1), 1);
  EXPECT_TRUE(pool.hasIdleWorker());
  EXPECT_EQ(ranOn[0], ranOn[1]);
  pool.closeInBackground();  // reaped on a thread of its own
  EXPECT_EQ(pool.size(), 0);
  bool gone = false;
  for (int tries = 0; tries < 2000 && !gone; ++tries) {
    gone = waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD;
    if (!gone) usleep(1000);
  }
  EXPECT_TRUE(gone);
}

// A job that fails in one of the ways a job can, on job 3 of 8.
struct FailureCase {
  const char* name;
  void (*fail)();
  host::ErrorKind kind;
  std::string message;  // what the Error's line holds
};

void throwUsage() {
  throw host::Error(host::ErrorKind::kUsage, "--levels must be 1 to 32767");
}
void throwInput() {
  throw host::Error(host::ErrorKind::kInput, "depth.png: truncated after row 700");
}
void exitQuietly() {
  _exit(7);
}
void dieOfSignal() {
  raise(SIGKILL);
}

class WorkerPoolFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(WorkerPoolFailure, EndsThePoolWithOneErrorAndNoWorkerLeft) {
  const FailureCase& failure = GetParam();
  {
    WorkerPool pool(3, [&](int index) {
      if (index == 3) failure.fail();
    });
    try {
      runAll(pool, 8);
      pool.close();
      FAIL() << "no error";
    } catch (const host::Error& error) {
      EXPECT_EQ(error.kind(), failure.kind);
      EXPECT_NE(std::string(error.what()).find(failure.message), std::string::npos) << error.what();
    }
    EXPECT_TRUE(noChildrenLeft());
  }
  EXPECT_TRUE(noChildrenLeft());
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, WorkerPoolFailure,
    testing::Values(
        FailureCase{"usage", throwUsage, host::ErrorKind::kUsage, "--levels must be 1 to 32767"},
        FailureCase{"input", throwInput, host::ErrorKind::kInput,
                    "depth.png: truncated after row 700"},
        FailureCase{"exit", exitQuietly, host::ErrorKind::kInput, "exited with status 7"},
        FailureCase{"signal", dieOfSignal, host::ErrorKind::kInput, "killed by signal 9"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(WorkerPool, LackOfMemoryInAJobIsRethrown) {
  WorkerPool pool(2, [](int) { throw std::bad_alloc(); });
  pool.start(0);
  EXPECT_THROW(pool.finished(-1), std::bad_alloc);
  EXPECT_TRUE(noChildrenLeft());
}

TEST(WorkerPool, LeftWithoutCloseKillsItsWorkers) {
  {
    WorkerPool pool(3, [](int) { pause(); });  // jobs that never end
    pool.start(0);
    pool.start(1);
    EXPECT_EQ(pool.finished(10), std::nullopt);
  }
  EXPECT_TRUE(noChildrenLeft());
}

TEST(WorkerPool, AvailableCoresAreAtLeastOne) {
  EXPECT_GE(availableCores(), 1);
}

TEST(SharedMemory, IsZeroedAndEmptyWhenAskedForNothing) {
  SharedMemory memory(4096);
  for (std::size_t i = 0; i < memory.size(); ++i) ASSERT_EQ(memory.data()[i], std::byte{0});
  SharedMemory none(0);
  EXPECT_EQ(none.data(), nullptr);
}

}  // namespace
}  // namespace veldot::workers
