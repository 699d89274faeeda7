#include "frame/call_lock.h"

namespace veldot {

std::recursive_mutex& callMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

}  // namespace veldot
