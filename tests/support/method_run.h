// Running RDSGEN over windows whose rows the test writes, with the row arrays zeroed first as
// they are right after load.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "frame/surface/row_store.h"
#include "support/recording_platform.h"
#include "support/rows.h"
#include "veldot.h"

namespace methods {

struct Args {
  int16_t stripWidth;
  int16_t levelCount;
  int16_t depthDivisor;
};

class FreshRowStore : public ::testing::Test {
 protected:
  void SetUp() override { std::memset(&veldot::rowStore(), 0, sizeof(veldot::RowStore)); }

  // Renders a one-row window holding pixels and returns the row as painted.
  static std::vector<COLORREF> render(const std::vector<COLORREF>& pixels, int16_t method,
                                      Args args) {
    fake::Window window(static_cast<int16_t>(pixels.size()), 1);
    window.logging = false;
    window.setRow(0, pixels);
    const std::vector<COLORREF> table = rows::levelTable(args.levelCount);
    RDSGEN(window.hwnd(), window.hdc(), table.data(), args.stripWidth, args.levelCount, method,
           args.depthDivisor);
    return window.row(0);
  }

  // Entries 0 .. count - 1 of a row array.
  template <typename Entry>
  static std::vector<Entry> entries(const Entry (&array)[veldot::kRowCapacity], int count) {
    return std::vector<Entry>(array, array + count);
  }
};

}  // namespace methods
