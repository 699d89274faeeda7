/*
 * Drives the module's load and unload entry points against a fake kernel that records heap and
 * unlock calls. moduleStartup first sets up the heap when its size is not zero, then goes on to
 * libMain, which unlocks once; a failed heap set-up ends the load. The fake kernel and the module
 * state outlive each test, so the fixture resets them.
 */
#include <gtest/gtest.h>

#include "frame/lifecycle.h"
#include "frame/surface/row_store.h"
#include "pattern/random_source.h"
#include "support/recording_platform.h"

namespace {

using veldot::moduleState;

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::kernel().reset();
    moduleState().initialised = 0;
  }
  // Keeps the flag from leaking into later tests of the same process.
  void TearDown() override { moduleState().initialised = 0; }
};

TEST_F(Lifecycle, StartupSetsUpTheHeapThenCallsLibMain) {
  EXPECT_EQ(veldot::moduleStartup(0x0100, 0x0208, 2048, ""), 1);
  ASSERT_EQ(fake::kernel().localInitCalls.size(), 1u);
  // The second argument arrives first, followed by the range 0 to 2048.
  EXPECT_EQ(fake::kernel().localInitCalls[0], (fake::Kernel::LocalInitCall{0x0208, 0, 2048}));
  EXPECT_EQ(fake::kernel().unlockCalls, std::vector<uint16_t>{0xFFFF});
  EXPECT_EQ(moduleState().initialised, 1);
}

TEST_F(Lifecycle, StartupWithoutHeapSkipsLocalInit) {
  EXPECT_EQ(veldot::moduleStartup(1, 1, 0, ""), 1);
  EXPECT_TRUE(fake::kernel().localInitCalls.empty());
  EXPECT_TRUE(fake::kernel().unlockCalls.empty());
  EXPECT_EQ(moduleState().initialised, 1);
}

TEST_F(Lifecycle, FailingLocalInitFailsTheLoadBeforeLibMain) {
  fake::kernel().localInitResult = 0;
  EXPECT_EQ(veldot::moduleStartup(1, 1, 2048, ""), 0);
  EXPECT_EQ(fake::kernel().localInitCalls.size(), 1u);
  EXPECT_TRUE(fake::kernel().unlockCalls.empty());
  EXPECT_EQ(moduleState().initialised, 0);
}

TEST_F(Lifecycle, LibMainUnlocksOnceForAnyNonZeroHeapSize) {
  // 0x8000 and 0xFFFF are negative as signed 16-bit numbers, so a signed test for a size above 0
  // would miss them.
  for (uint16_t heapSize :
       {uint16_t{0}, uint16_t{1}, uint16_t{2048}, uint16_t{0x8000}, uint16_t{0xFFFF}}) {
    // Without the reset the calls would add up: the pass for 2048 would count 2.
    fake::kernel().reset();
    EXPECT_EQ(veldot::libMain(1, 1, heapSize, nullptr), 1) << heapSize;
    EXPECT_EQ(fake::kernel().unlockCalls.size(), heapSize == 0 ? 0u : 1u) << heapSize;
  }
}

TEST_F(Lifecycle, ExitProcedureReturnsOneWhetherOrNotInitialised) {
  for (uint8_t initialised : {uint8_t{0}, uint8_t{1}}) {
    moduleState().initialised = initialised;
    for (int16_t exitCode :
         {int16_t{0}, int16_t{1}, int16_t{-1}, int16_t{32767}, int16_t{-32768}}) {
      EXPECT_EQ(WEP(exitCode), 1);
    }
  }
}

TEST_F(Lifecycle, StubReturnsZeroAndTouchesNoState) {
  // Marks two pieces of shared state, so that a change to either value would show.
  veldot::rowStore().shiftColors[7] = 0x123456;
  veldot::randomState().value = 0xDEADBEEF;
  EXPECT_EQ(___EXPORTEDSTUB(), 0);
  EXPECT_EQ(veldot::rowStore().shiftColors[7], 0x123456u);
  EXPECT_EQ(veldot::randomState().value, 0xDEADBEEFu);
}

}  // namespace
