/*
 * Checks the two kinds of device context the platform layer offers behind GetPixel and SetPixel. A
 * memory window owns a block of pixels that the host can also reach directly, while a callback
 * context passes each access to host functions along with a context pointer. Accesses that cannot
 * be served answer PLATFORM_INVALID_COLOR in both. A window's context comes from the window and is
 * not released separately here; a callback context has its own destroy call.
 */
#include <gtest/gtest.h>

#include <vector>

#include "veldot_platform.h"

namespace {

TEST(MemoryWindow, ReportsItsSizeAndStartsBlack) {
  HWND window = PlatformCreateWindow(3, 2);
  ASSERT_NE(window, nullptr);
  // The nines make sure that the zeros in left and top were really written.
  RECT rect{9, 9, 9, 9};
  GetClientRect(window, &rect);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.right, 3);
  EXPECT_EQ(rect.bottom, 2);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(PlatformWindowPixels(window)[i], 0u);
  PlatformDestroyWindow(window);
}

TEST(MemoryWindow, ReadsAndWritesInsideBulkPixelsRowMajor) {
  HWND window = PlatformCreateWindow(3, 2);
  HDC dc = PlatformWindowDC(window);
  EXPECT_EQ(SetPixel(dc, 2, 1, 0x00ABCDEF), 0x00ABCDEFu);
  // The index is y * width + x, here 1 * 3 + 2 = 5, the last of the six pixels.
  EXPECT_EQ(PlatformWindowPixels(window)[1 * 3 + 2], 0x00ABCDEFu);
  PlatformWindowPixels(window)[1] = 0x11;
  EXPECT_EQ(GetPixel(dc, 1, 0), 0x11u);
  PlatformDestroyWindow(window);
}

TEST(MemoryWindow, OutsideReadsAreInvalidAndOutsideWritesAreDropped) {
  HWND window = PlatformCreateWindow(3, 2);
  HDC dc = PlatformWindowDC(window);
  // Each coordinate needs its own bounds check: (3, 0) would otherwise give index 3, which is
  // column 0 of row 1.
  const int16_t outside[][2] = {{3, 0}, {0, 2}, {-1, 0}, {0, -1}, {-32768, -32768}, {32767, 1}};
  for (const auto& point : outside) {
    EXPECT_EQ(GetPixel(dc, point[0], point[1]), PLATFORM_INVALID_COLOR);
    EXPECT_EQ(SetPixel(dc, point[0], point[1], 0x42), PLATFORM_INVALID_COLOR);
  }
  for (int i = 0; i < 6; ++i) EXPECT_EQ(PlatformWindowPixels(window)[i], 0u);
  PlatformDestroyWindow(window);
}

TEST(MemoryWindow, EmptyOrNegativeSizeHasNoPixelsButKeepsItsRectangle) {
  for (auto size : {std::pair<int16_t, int16_t>{0, 5}, {5, 0}, {-4, 3}, {3, -32768}}) {
    HWND window = PlatformCreateWindow(size.first, size.second);
    ASSERT_NE(window, nullptr);
    RECT rect{};
    GetClientRect(window, &rect);
    EXPECT_EQ(rect.right, size.first);
    EXPECT_EQ(rect.bottom, size.second);
    // A size without pixels gives a null pointer, so a host has to check it before indexing.
    EXPECT_EQ(PlatformWindowPixels(window), nullptr);
    EXPECT_EQ(GetPixel(PlatformWindowDC(window), 0, 0), PLATFORM_INVALID_COLOR);
    PlatformDestroyWindow(window);
  }
}

struct Recorder {
  std::vector<int> log;
};

TEST(CallbackDC, ForwardsEveryReadAndWriteToTheHost) {
  Recorder recorder;
  auto read = [](void* context, int16_t x, int16_t y) -> COLORREF {
    // Reads are logged as positive x * 100 + y and writes as its negative, so one list shows kind,
    // place and order.
    static_cast<Recorder*>(context)->log.push_back(x * 100 + y);
    return 0x00000700u + static_cast<COLORREF>(x);
  };
  auto write = [](void* context, int16_t x, int16_t y, COLORREF color) -> COLORREF {
    static_cast<Recorder*>(context)->log.push_back(-(x * 100 + y));
    return color;
  };
  HDC dc = PlatformCreateCallbackDC(read, write, &recorder);
  // Column -3 reaches the host unchecked, unlike in a memory window. Its conversion to COLORREF
  // wraps, and the sum comes out as 0x6FD.
  EXPECT_EQ(GetPixel(dc, -3, 2), 0x00000700u - 3u);
  EXPECT_EQ(SetPixel(dc, 4, 5, 0x99), 0x99u);
  EXPECT_EQ(recorder.log, (std::vector<int>{-298, -405}));
  PlatformDestroyCallbackDC(dc);
}

TEST(CallbackDC, MissingCallbacksReadInvalidAndDropWrites) {
  HDC dc = PlatformCreateCallbackDC(nullptr, nullptr, nullptr);
  EXPECT_EQ(GetPixel(dc, 0, 0), PLATFORM_INVALID_COLOR);
  EXPECT_EQ(SetPixel(dc, 0, 0, 1), PLATFORM_INVALID_COLOR);
  PlatformDestroyCallbackDC(dc);
}

}  // namespace
