#include "frame/lifecycle.h"

namespace veldot {

namespace {

// Nothing is registered to run at exit, so the hook has nothing to do.
int16_t exitHook(int16_t /*exitCode*/) {
  return 1;
}

}  // namespace

int16_t exitProcedure(int16_t exitCode) {
  // The data segment is ordinary process memory here, so it is always valid: the only early
  // return left is the module that never finished its start-up.
  if (moduleState().initialised == 0) return 1;
  return exitHook(exitCode);
}

}  // namespace veldot
