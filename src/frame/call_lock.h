// Serialises calls into the library. The row arrays and the random source have one instance for
// every caller, so each export holds this lock for its whole run: every call sees the state as
// the previous call left it, and no call is half-applied.
//
// A call made from inside another on the same thread (a host's pixel callback calling an export)
// cannot wait for the outer call to end, and running it would overwrite the rows and the random
// state the outer call is part-way through. Such a call is nested(): it takes no lock and the
// export returns at once without touching the window, the row arrays or the random source.
#pragma once

#include <mutex>

namespace veldot {

std::mutex& callMutex();

class CallLock {
 public:
  CallLock();
  ~CallLock();
  CallLock(const CallLock&) = delete;
  CallLock& operator=(const CallLock&) = delete;

  // This thread was already inside a call: the lock was not taken.
  bool nested() const { return nested_; }

 private:
  bool nested_;
};

}  // namespace veldot
