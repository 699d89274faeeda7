/*
 * Keeps one running step total, returned by reference so callers can change it.
 */
#include "frame/work_meter.h"

namespace veldot {

#ifdef VELDOT_WORK_METER
uint64_t& workSteps() {
  static uint64_t steps = 0;
  return steps;
}
#endif

}  // namespace veldot
