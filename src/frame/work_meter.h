// Counts the steps of loops whose length the row width alone does not fix (chain walks, ray
// tests), so the fuzz harness can hold every call to a bound on its work. Compiles to nothing
// unless VELDOT_WORK_METER is defined.
#pragma once

#include <cstdint>

namespace veldot {

#ifdef VELDOT_WORK_METER
uint64_t& workSteps();
inline void countWorkStep() {
  ++workSteps();
}
#else
inline void countWorkStep() {}
#endif

}  // namespace veldot
