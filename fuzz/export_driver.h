// Runs an input as a sequence of calls into the exports, one record each, with the library's
// state carried from call to call, and checks what every call promises for any arguments.
//
// A record is an operation byte and its fields, little-endian. The low four bits choose:
//   0 WEP(i16 exitCode)          1 SDITHCOL, u8 draws - 1
//   2 GETLEVELNUM(u32 colour, i16 levelCount)
//   3 DOIT(window, i16 stripWidth, i16 levelCount)
//   4 SETKEYRAND(window, i16 stripWidth, i16 dotColorCount)
//   5 DOIT2(window, i16 stripWidth, i16 levelCount)
//   6 RDSGEN(window, i16 stripWidth, i16 levelCount, i16 method, i16 depthDivisor)
//   7 ___EXPORTEDSTUB            8 rewrite table entries    9 repattern the scene
//   10 repaint the scene's palette; 11 to 15 do nothing.
// A window is i16 right, i16 bottom; bit 0x10 of the operation byte makes the rectangle query
// leave the rectangle unset.
#pragma once

#include <cstdint>

#include "byte_reader.h"
#include "call_shape.h"
#include "fuzz_platform.h"
#include "host_tables.h"
#include "scene.h"

namespace fuzz {

inline constexpr int kMaxRecords = 64;
inline constexpr uint64_t kInputBudget = uint64_t{1} << 19;

class ExportDriver {
 public:
  ExportDriver() : scene_(tables_) {}

  // Runs the next record; false once the input's work budget is spent.
  bool step(ByteReader& in);

 private:
  void drawDots(ByteReader& in);
  void lookUpLevel(ByteReader& in);
  void render(ByteReader& in, Renderer renderer, bool setsRect);
  int16_t callRenderer(const CallShape& shape, FuzzWindow& window, const COLORREF* table);
  void checkRenderer(const CallShape& shape, int16_t result, uint32_t stateBefore);

  HostTables tables_;
  Scene scene_;
  uint64_t budgetLeft_ = kInputBudget;
};

}  // namespace fuzz
