// A platform of the tests' own under the library: windows whose pixels the test sets, and a log
// of every platform call the library makes, in order.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "veldot.h"
#include "veldot_platform.h"

namespace fake {

enum class CallKind { ClientRect, GetPixel, SetPixel };

struct Call {
  CallKind kind;
  int16_t x = 0;
  int16_t y = 0;
  COLORREF color = 0;
  bool operator==(const Call&) const = default;
};

// The calls with their colours left out, for comparing the order of reads and writes alone.
std::vector<Call> withoutColours(std::vector<Call> calls);

// A window and its device context in one. Reads outside it give PLATFORM_INVALID_COLOR, writes
// outside it are logged and dropped.
class Window {
 public:
  Window(int16_t width, int16_t height, COLORREF fill = 0);

  HWND hwnd() { return reinterpret_cast<HWND>(this); }
  HDC hdc() { return reinterpret_cast<HDC>(this); }

  // The rectangle GetClientRect reports; defaults to 0, 0, width, height.
  RECT rect;
  // When set, decides every read instead of the pixels (the read is still logged).
  std::function<COLORREF(int16_t x, int16_t y)> readOverride;
  // When set, runs at every write, after it is logged and before it is made.
  std::function<void(int16_t x, int16_t y)> onWrite;
  bool logging = true;
  std::vector<Call> calls;

  int16_t width() const { return width_; }
  int16_t height() const { return height_; }
  COLORREF& at(int16_t x, int16_t y) { return pixels_[index(x, y)]; }
  std::vector<COLORREF> row(int16_t y) const;
  void setRow(int16_t y, const std::vector<COLORREF>& colors);
  bool inside(int16_t x, int16_t y) const;

  std::vector<Call> callsOf(CallKind kind) const;

 private:
  size_t index(int16_t x, int16_t y) const { return size_t(y) * size_t(width_) + size_t(x); }
  int16_t width_;
  int16_t height_;
  std::vector<COLORREF> pixels_;
};

// The kernel side: what LocalInit answers, and the calls made to it and to UnlockSegment.
struct Kernel {
  int16_t localInitResult = 1;
  struct LocalInitCall {
    uint16_t segment, start, end;
    bool operator==(const LocalInitCall&) const = default;
  };
  std::vector<LocalInitCall> localInitCalls;
  std::vector<uint16_t> unlockCalls;
  // When set, runs inside every LocalInit and UnlockSegment call, after it is recorded.
  std::function<void()> onCall;
  void reset() { *this = Kernel{}; }
};

Kernel& kernel();

}  // namespace fake
