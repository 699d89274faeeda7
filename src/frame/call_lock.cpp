#include "frame/call_lock.h"

namespace veldot {

namespace {

// Whether this thread holds the call lock.
thread_local bool insideCall = false;

}  // namespace

std::mutex& callMutex() {
  static std::mutex mutex;
  return mutex;
}

CallLock::CallLock() : nested_(insideCall) {
  if (nested_) return;
  callMutex().lock();
  insideCall = true;
}

CallLock::~CallLock() {
  if (nested_) return;
  insideCall = false;
  callMutex().unlock();
}

}  // namespace veldot
