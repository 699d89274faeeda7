// Loading and unloading the module: the start-up the loader runs at load, the initialisation
// routine it calls, and the exit procedure run at unload.
#pragma once

#include <cstdint>

namespace veldot {

// Set by the start-up just before it calls libMain; read only by the exit procedure.
struct ModuleState {
  uint8_t initialised;
};

ModuleState& moduleState();

inline constexpr uint16_t kLocalHeapSize = 2048;
// UnlockSegment's name for the caller's own data segment.
inline constexpr uint16_t kOwnDataSegment = 0xFFFF;

// Sets up the local heap (when heapSize is not 0; a failing LocalInit fails the load with 0),
// sets the initialised flag and returns libMain's result.
int16_t moduleStartup(uint16_t instance, uint16_t dataSegment, uint16_t heapSize,
                      const char* commandLine);

// Unlocks the data segment once when there is a heap; returns 1.
int16_t libMain(uint16_t instance, uint16_t dataSegment, uint16_t heapSize,
                const char* commandLine);

// The exit procedure: 1 on every path.
int16_t exitProcedure(int16_t exitCode);

}  // namespace veldot
