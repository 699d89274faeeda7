// Serialises calls into the library. The row arrays and the random source have one instance for
// every caller, so each export holds this lock for its whole run: every call sees the state as
// the previous call left it, and no call is half-applied. Recursive, so that a host's pixel
// callback may itself call an export without deadlock.
#pragma once

#include <mutex>

namespace veldot {

std::recursive_mutex& callMutex();

class CallLock {
 public:
  CallLock() : lock_(callMutex()) {}

 private:
  std::lock_guard<std::recursive_mutex> lock_;
};

}  // namespace veldot
