/*
 * Writes finished bands to the output in order, though they may be reported in any order.
 * rendered() marks a band and wakes the thread, which writes from the next unwritten band until it
 * meets a gap: band 1 ready before band 0 waits, then both go out. The mutex guards the ready
 * flags, the count written, the failure and the stop flag.
 */
#include "band_writer.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

namespace veldot::workers {

BandWriter::BandWriter(host::PictureRows& out, int bands, BandRows rows, RowCount rowCount)
    : out_(out),
      rows_(std::move(rows)),
      rowCount_(std::move(rowCount)),
      ready_(static_cast<std::size_t>(bands)) {
  wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wake_ < 0) {
    throw host::Error(host::ErrorKind::kInput,
                      std::string("cannot start writing the stereogram: ") + std::strerror(errno));
  }
  try {
    thread_ = std::thread([this] { writeInBackground(); });
  } catch (const std::system_error&) {
    // No thread: rendered() writes instead.
  }
}

BandWriter::~BandWriter() {
  if (thread_.joinable()) {
    {
      // Set under the mutex so that the thread cannot miss it between testing the flag and going
      // to sleep.
      const std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  ::close(wake_);
}

void BandWriter::signal() const {
  const uint64_t one = 1;
  // Fails only when the count would overflow, and then it is readable anyway.
  [[maybe_unused]] const ssize_t sent = ::write(wake_, &one, sizeof one);
}

void BandWriter::clearWake() const {
  uint64_t count = 0;
  [[maybe_unused]] const ssize_t got = ::read(wake_, &count, sizeof count);
}

// Writes every band ready in order from the next, the lock released while each is written.
void BandWriter::writeReady(std::unique_lock<std::mutex>& lock) {
  while (!stopping_ && !failure_ && written_ < static_cast<int>(ready_.size()) &&
         ready_[static_cast<std::size_t>(written_)]) {
    const int band = written_;
    lock.unlock();
    std::exception_ptr failure;
    try {
      out_.write(rows_(band), rowCount_(band));
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    if (failure) {
      failure_ = failure;
    } else {
      ++written_;
    }
    // A failed write signals too, so that a wait on the descriptor ends and written() can rethrow
    // the exception.
    signal();
  }
}

void BandWriter::writeInBackground() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopping_ && !failure_ && written_ < static_cast<int>(ready_.size())) {
    // This need not test failure_: only this thread sets it here, and the loop checks it after
    // writeReady().
    changed_.wait(lock, [&] { return stopping_ || ready_[static_cast<std::size_t>(written_)]; });
    writeReady(lock);
  }
}

void BandWriter::rendered(int band) {
  std::unique_lock<std::mutex> lock(mutex_);
  ready_[static_cast<std::size_t>(band)] = true;
  if (!thread_.joinable()) {
    writeReady(lock);
    return;
  }
  lock.unlock();
  changed_.notify_one();
}

int BandWriter::written() {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (failure_) std::rethrow_exception(failure_);
  return written_;
}

// Every band must have gone through rendered() first, or the join waits forever, unless a write
// has failed.
void BandWriter::finish() {
  if (thread_.joinable()) thread_.join();
  written();
}

}  // namespace veldot::workers
