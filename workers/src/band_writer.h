// The rendered bands of a stereogram written out in order on a thread of their own, so that
// what the picture file does with its rows (copying them, counting their colours, the first
// touch of its pages) runs beside the reading of the depth rather than between its bands.
#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "veldot_host.h"

namespace veldot::workers {

class BandWriter {
 public:
  // The rows of a band and how many there are; each called only once the band is rendered,
  // and its rows not reused until written() has passed it.
  using BandRows = std::function<const uint32_t*(int band)>;
  using RowCount = std::function<int(int band)>;

  // Writes bands 0 .. bands - 1 into out (which has had begin()) as they are rendered. Where no
  // thread can be had, rendered() writes what it can in the caller's thread instead.
  BandWriter(host::PictureRows& out, int bands, BandRows rows, RowCount rowCount);
  // Stops after the band being written, if any, and joins the thread.
  ~BandWriter();
  BandWriter(const BandWriter&) = delete;
  BandWriter& operator=(const BandWriter&) = delete;

  // band's rows are ready to be written.
  void rendered(int band);
  // The bands written so far, all of them in order from the first. Rethrows what writing threw.
  int written();
  // A descriptor that becomes readable whenever a band has been written or writing failed, to
  // wait on beside others; clearWake() makes it unreadable again until the next.
  int wakeFd() const { return wake_; }
  void clearWake() const;
  // Waits until every band rendered is written, then joins; rethrows what writing threw.
  void finish();

 private:
  void writeInBackground();
  void writeReady(std::unique_lock<std::mutex>& lock);
  void signal() const;

  host::PictureRows& out_;
  BandRows rows_;
  RowCount rowCount_;
  std::vector<bool> ready_;
  int written_ = 0;
  bool stopping_ = false;
  std::exception_ptr failure_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int wake_ = -1;
  std::thread thread_;
};

}  // namespace veldot::workers
