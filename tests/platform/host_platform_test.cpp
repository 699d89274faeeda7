// This executable defines GetClientRect, GetPixel, SetPixel, LocalInit and UnlockSegment itself
// (the recording platform) and exports them, so the module it loads imports them from here.
#include <gtest/gtest.h>

#include <vector>

#include "support/recording_platform.h"
#include "veldot.h"
#include "veldot_platform.h"

namespace {

using fake::CallKind;

// Gives each test a newly reset recording kernel and its own load of the module, released
// afterwards. The exports are then called directly, and the fake records which platform calls they
// make.
class HostPlatform : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset has to come before the load: loading is what makes the LocalInit and UnlockSegment
    // calls that the startup test counts.
    fake::kernel().reset();
    module_ = PlatformLoadModule(VELDOT_MODULE_PATH);
    ASSERT_NE(module_, nullptr) << PlatformLoaderError();
  }
  void TearDown() override {
    // TearDown runs even after the assertion in SetUp has failed, and the handle is then null.
    if (module_ != nullptr) PlatformFreeModule(module_);
  }
  template <typename Fn>
  Fn proc(uint16_t ordinal) {
    // The cast is unchecked, so callers take Fn from decltype of the declared export.
    return reinterpret_cast<Fn>(PlatformGetProcByOrdinal(module_, ordinal));
  }
  HMODULE module_ = nullptr;
};

TEST_F(HostPlatform, StartupUsesTheHostsKernel) {
  const uint16_t instance = PlatformModuleInstance(module_);
  ASSERT_EQ(fake::kernel().localInitCalls.size(), 1u);
  EXPECT_EQ(fake::kernel().localInitCalls[0], (fake::Kernel::LocalInitCall{instance, 0, 2048}));
  EXPECT_EQ(fake::kernel().unlockCalls, std::vector<uint16_t>{0xFFFF});
}

TEST_F(HostPlatform, EveryPixelCallReachesTheHost) {
  fake::Window window(4, 2);
  const std::vector<COLORREF> dots = {0x00FFFFFF, 0};
  auto setKeyRand = proc<decltype(&SETKEYRAND)>(VELDOT_ORDINAL_SETKEYRAND);
  EXPECT_EQ(setKeyRand(window.hwnd(), window.hdc(), dots.data(), 3, 2), 2);
  EXPECT_EQ(window.callsOf(CallKind::ClientRect).size(), 1u);
  // A strip of 3 columns over the window's 2 rows makes 6 writes.
  EXPECT_EQ(window.callsOf(CallKind::SetPixel).size(), 6u);
  EXPECT_EQ(window.row(0), (std::vector<COLORREF>{0, 0x00FFFFFF, 0, 0}));
}

TEST_F(HostPlatform, RenderersReadAndWriteThroughTheHost) {
  fake::Window window(4, 2);
  const std::vector<COLORREF> levels = {0x01000000};
  auto doit = proc<decltype(&DOIT)>(VELDOT_ORDINAL_DOIT);
  EXPECT_EQ(doit(window.hwnd(), window.hdc(), levels.data(), 2, 1), 2);
  // All 4 x 2 pixels are read. With a strip of 2, only columns 2 and 3 of both rows are written,
  // which makes 4.
  EXPECT_EQ(window.callsOf(CallKind::GetPixel).size(), 8u);
  EXPECT_EQ(window.callsOf(CallKind::SetPixel).size(), 4u);  // the strip is never written
}

// A plain TEST, because the fixture's SetUp insists that the load succeeds.
TEST(HostPlatformLoad, FailingLocalInitFailsTheLoad) {
  fake::kernel().reset();
  fake::kernel().localInitResult = 0;
  EXPECT_EQ(PlatformLoadModule(VELDOT_MODULE_PATH), nullptr);
  EXPECT_TRUE(fake::kernel().unlockCalls.empty());
  // The kernel is shared across tests, so the forced result must not outlive this one.
  fake::kernel().reset();
}

}  // namespace
