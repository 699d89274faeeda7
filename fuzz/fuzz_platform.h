// The fuzz targets' own platform under the library: windows whose rectangle is whatever the input
// asks for and whose pixels come from a scene, and a watch over the call in progress that checks
// every pixel call against what the call may touch and how much work it may do.
#pragma once

#include <array>
#include <cstdint>

#include "scene.h"
#include "veldot.h"
#include "veldot_platform.h"

namespace fuzz {

// A window and its device context in one.
struct FuzzWindow {
  RECT rect{0, 0, 0, 0};
  bool setsRect = true;  // false: the rectangle query leaves the caller's rectangle as it was
  const Scene* scene = nullptr;

  HWND hwnd() { return reinterpret_cast<HWND>(this); }
  HDC hdc() { return reinterpret_cast<HDC>(this); }
};

// What the call in progress may touch, and what it has done so far.
class CallWatch {
 public:
  // Pixel calls must lie in rows 0 .. rows - 1 and columns 0 .. columns - 1, writes in columns
  // writeFrom .. writeTo - 1; bound is the most pixel calls plus counted work steps.
  struct Limits {
    int32_t rows;
    int32_t columns;
    int32_t writeFrom;
    int32_t writeTo;
    uint64_t bound;
  };
  void begin(const Limits& limits);
  void end();

  void onRead(int16_t x, int16_t y);
  void onWrite(int16_t x, int16_t y);

  uint64_t reads() const { return reads_; }
  uint64_t writes() const { return writes_; }
  uint64_t work() const;

 private:
  void onPixel(int16_t x, int16_t y);

  Limits limits_{};
  uint64_t stepsAtBegin_ = 0;
  uint64_t reads_ = 0;
  uint64_t writes_ = 0;
  int16_t row_ = 0;
  // writtenIn_[x] is the serial of the last row in which column x was written.
  uint32_t rowSerial_ = 0;
  std::array<uint32_t, 32768> writtenIn_{};
};

CallWatch& callWatch();

}  // namespace fuzz
