/*
 * Loads the built module through the platform layer and checks symbol lookup, reference counting
 * and refusal of bad paths. Each successful load is paired with one free, so a test leaves no
 * reference behind for the next. The lookups go by name and by ordinal, and both must lead to the
 * same function.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "veldot_platform.h"

namespace {

using StubFn = int16_t (*)();
using WepFn = int16_t (*)(int16_t);

// Position carries meaning: the name at index i belongs to ordinal i + 1, so reordering the list
// breaks the lookup test.
const char* const kExportNames[] = {"WEP",        "SDITHCOL", "GETLEVELNUM", "DOIT",
                                    "SETKEYRAND", "DOIT2",    "RDSGEN",      "___EXPORTEDSTUB"};

TEST(Loader, FindsExportsByNameAndByTheSameOrdinal) {
  HMODULE module = PlatformLoadModule(VELDOT_MODULE_PATH);
  ASSERT_NE(module, nullptr) << PlatformLoaderError();
  for (uint16_t ordinal = 1; ordinal <= 8; ++ordinal) {
    PlatformProc byName = PlatformGetProcByName(module, kExportNames[ordinal - 1]);
    PlatformProc byOrdinal = PlatformGetProcByOrdinal(module, ordinal);
    EXPECT_NE(byName, nullptr) << kExportNames[ordinal - 1];
    EXPECT_EQ(byName, byOrdinal) << kExportNames[ordinal - 1];
  }
  EXPECT_EQ(reinterpret_cast<StubFn>(PlatformGetProcByOrdinal(module, 8))(), 0);
  // 0 and 9 are the nearest ordinals outside the valid range 1 to 8.
  EXPECT_EQ(PlatformGetProcByOrdinal(module, 0), nullptr);
  EXPECT_EQ(PlatformGetProcByOrdinal(module, 9), nullptr);
  EXPECT_EQ(PlatformGetProcByName(module, "LibMain"), nullptr);
  EXPECT_EQ(PlatformFreeModule(module), 1);
}

TEST(Loader, CountsReferencesToOneInstance) {
  HMODULE first = PlatformLoadModule(VELDOT_MODULE_PATH);
  HMODULE second = PlatformLoadModule(VELDOT_MODULE_PATH);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_NE(PlatformModuleInstance(first), 0);
  // Both handles are equal, so this drops one of two references and leaves the module loaded.
  EXPECT_EQ(PlatformFreeModule(second), 1);
  // Still loaded: its exports still answer.
  EXPECT_EQ(reinterpret_cast<StubFn>(PlatformGetProcByName(first, "___EXPORTEDSTUB"))(), 0);
  EXPECT_EQ(PlatformFreeModule(first), 1);
}

TEST(Loader, RefusesWhatIsNotAModule) {
  EXPECT_EQ(PlatformLoadModule("/nonexistent/libnothing.so"), nullptr);
  // Read before the null-path load, so the text belongs to the missing file.
  EXPECT_NE(std::strlen(PlatformLoaderError()), 0u);
  EXPECT_EQ(PlatformLoadModule(nullptr), nullptr);
}

}  // namespace
