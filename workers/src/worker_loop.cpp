/*
 * Runs in the forked child: each index received becomes one call of the job and one report sent
 * back, until the parent closes its end. What the job throws is turned into an outcome and a
 * message, so the worker goes on to the next index after a failed job.
 */
#include "worker_loop.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "job_report.h"

namespace veldot::workers {

namespace {

JobReport failed(int32_t index, JobOutcome outcome, const char* message) {
  JobReport report;
  report.index = index;
  report.outcome = outcome;
  // The report starts zeroed and at most 999 bytes are copied, so the last byte stays NUL however
  // long the message is.
  std::strncpy(report.message, message, sizeof report.message - 1);
  return report;
}

JobReport runJob(const WorkerPool::Job& job, int32_t index) {
  try {
    job(index);
  } catch (const host::Error& error) {
    const bool usage = error.kind() == host::ErrorKind::kUsage;
    return failed(index, usage ? JobOutcome::kUsageError : JobOutcome::kInputError, error.what());
  } catch (const std::bad_alloc&) {
    return failed(index, JobOutcome::kOutOfMemory, "");
  } catch (const std::exception& error) {
    return failed(index, JobOutcome::kInputError, error.what());
  } catch (...) {
    return failed(index, JobOutcome::kInputError, "a worker's job failed");
  }
  JobReport report;
  report.index = index;
  return report;
}

}  // namespace

void runWorker(int socket, const WorkerPool::Job& job) {
  for (;;) {
    int32_t index = 0;
    const ssize_t got = recv(socket, &index, sizeof index, 0);
    if (got == 0) _exit(0);
    if (got < 0 && errno == EINTR) continue;
    if (got != static_cast<ssize_t>(sizeof index)) _exit(3);
    const JobReport report = runJob(job, index);
    // Only the used part of the message is sent: a job that succeeded costs 8 + 0 + 1 = 9 bytes,
    // not the whole struct.
    const std::size_t length = offsetof(JobReport, message) + std::strlen(report.message) + 1;
    ssize_t sent;
    do {
      sent = send(socket, &report, length, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    if (sent != static_cast<ssize_t>(length)) _exit(4);
  }
}

}  // namespace veldot::workers
