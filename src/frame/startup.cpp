#include "frame/call_lock.h"
#include "frame/lifecycle.h"
#include "veldot_platform.h"

namespace veldot {

namespace {
ModuleState theModuleState{0};
}  // namespace

ModuleState& moduleState() {
  return theModuleState;
}

int16_t moduleStartup(uint16_t instance, uint16_t dataSegment, uint16_t heapSize,
                      const char* commandLine) {
  // The loader may run this while hosts that already have the module are calling it: the flag
  // WEP reads is set under the same lock as every export.
  const CallLock lock;
  if (heapSize != 0 && LocalInit(dataSegment, 0, heapSize) == 0) return 0;
  // The C++ run-time has set itself up before the loader hands over, so there is nothing more
  // to initialise here.
  theModuleState.initialised = 1;
  return libMain(instance, dataSegment, heapSize, commandLine);
}

int16_t libMain(uint16_t /*instance*/, uint16_t /*dataSegment*/, uint16_t heapSize,
                const char* /*commandLine*/) {
  if (heapSize != 0) UnlockSegment(kOwnDataSegment);
  return 1;
}

}  // namespace veldot
