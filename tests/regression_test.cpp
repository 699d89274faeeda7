// Faults found by the fuzzers and the concurrency tests, each pinned by the smallest case that
// showed it.
#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "frame/call_lock.h"
#include "frame/lifecycle.h"
#include "support/recording_platform.h"

namespace {

// Whether another thread finds the call lock taken right now.
bool callLockHeldElsewhere() {
  bool held = false;
  std::thread other([&held] {
    std::unique_lock lock(veldot::callMutex(), std::try_to_lock);
    held = !lock.owns_lock();
  });
  other.join();
  return held;
}

// The loader runs the start-up on its own thread while hosts linked to the module may be calling
// WEP, which reads the initialised flag the start-up sets: ThreadSanitizer saw the two race when
// one host loaded and freed the module beside another calling WEP. The start-up now holds the
// call lock throughout, from before LocalInit until after UnlockSegment.
TEST(Regression, StartupSetsTheInitialisedFlagUnderTheCallLock) {
  const uint8_t initialised = veldot::moduleState().initialised;
  fake::kernel().reset();
  std::vector<bool> heldDuringKernelCalls;
  fake::kernel().onCall = [&] { heldDuringKernelCalls.push_back(callLockHeldElsewhere()); };
  EXPECT_EQ(veldot::moduleStartup(0x0100, 0x0100, 2048, ""), 1);
  EXPECT_EQ(heldDuringKernelCalls, (std::vector<bool>{true, true}));
  EXPECT_FALSE(callLockHeldElsewhere());
  fake::kernel().reset();
  veldot::moduleState().initialised = initialised;
}

}  // namespace
