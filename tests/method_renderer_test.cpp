/*
 * Checks how RDSGEN talks to its window, whichever method is chosen: one rectangle query, then for
 * each row the reads, followed by the writes from left to right. The recording window logs each
 * call, and pixelCallsByRow turns the log into one string per row for comparison. Methods 1 to 3
 * compute a row into the shared methodColors array, while other method numbers read nothing and
 * paint what that array holds, so their result depends on the calls before them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame/surface/row_store.h"
#include "support/method_run.h"
#include "support/recording_platform.h"
#include "support/rows.h"

namespace {

using fake::CallKind;
using rows::letters;
using veldot::rowStore;

class MethodRenderer : public methods::FreshRowStore {};

// "g3" for a read of column 3, "s3" for a write; one string per row, rows after the rectangle.
std::vector<std::string> pixelCallsByRow(const fake::Window& window) {
  std::vector<std::string> rowsSeen;
  for (const fake::Call& call : window.calls) {
    if (call.kind == CallKind::ClientRect) continue;
    // The list grows to the row's index, so a row without pixel calls before it shows up as an
    // empty string.
    if (rowsSeen.size() <= size_t(call.y)) rowsSeen.resize(size_t(call.y) + 1);
    std::string& row = rowsSeen[size_t(call.y)];
    if (!row.empty()) row += ' ';
    row += (call.kind == CallKind::GetPixel ? "g" : "s") + std::to_string(call.x);
  }
  return rowsSeen;
}

TEST_F(MethodRenderer, ReadsEachRowBeforeWritingItLeftToRight) {
  struct Case {
    int16_t method, stripWidth, width;
    std::string row;
  };
  // In a window narrower than the strip, reads of the strip run to stripWidth, but level reads and
  // writes stop at the window's width. With strip 5 and width 3, method 2 reads 0 to 4 for
  // colours, 0 to 2 for levels, and writes 0 to 2.
  const Case cases[] = {
      {1, 2, 4, "g0 g1 g2 g3 s0 s1 s2 s3"},
      {3, 2, 4, "g0 g1 g2 g3 s0 s1 s2 s3"},
      {2, 2, 4, "g0 g1 g0 g1 g2 g3 s0 s1 s2 s3"},  // the strip is read again for its levels
      {1, 5, 3, "g0 g1 g2 g3 g4 s0 s1 s2"},        // the whole strip, past the window
      {2, 5, 3, "g0 g1 g2 g3 g4 g0 g1 g2 s0 s1 s2"},
      {3, 5, 3, "g0 g1 g2 g3 g4 s0 s1 s2"},
      {0, 2, 4, "s0 s1 s2 s3"},
      {4, 2, 4, "s0 s1 s2 s3"},
  };
  const std::vector<COLORREF> table = rows::levelTable(2);
  for (const Case& c : cases) {
    fake::Window window(c.width, 2);
    EXPECT_EQ(RDSGEN(window.hwnd(), window.hdc(), table.data(), c.stripWidth, 2, c.method, 1), 2);
    ASSERT_FALSE(window.calls.empty());
    EXPECT_EQ(window.calls[0].kind, CallKind::ClientRect);
    EXPECT_EQ(window.callsOf(CallKind::ClientRect).size(), 1u);
    EXPECT_EQ(pixelCallsByRow(window), (std::vector<std::string>{c.row, c.row}))
        << "method " << c.method << ", strip " << c.stripWidth;
  }
}

TEST_F(MethodRenderer, ReturnsTheRectanglesBottomForEveryMethod) {
  const std::vector<COLORREF> table = rows::levelTable(2);
  for (int16_t method : {0, 1, 2, 3, 4, -1}) {
    fake::Window window(4, 3);
    EXPECT_EQ(RDSGEN(window.hwnd(), window.hdc(), table.data(), 2, 2, method, 1), 3);
    // Just the rectangle changes here while the window keeps its three rows of pixels, so the
    // result 0 has to come from the rectangle.
    window.rect.bottom = 0;
    // Without this the count below would include the calls of the first run.
    window.calls.clear();
    EXPECT_EQ(RDSGEN(window.hwnd(), window.hdc(), table.data(), 2, 2, method, 1), 0);
    EXPECT_EQ(window.calls.size(), 1u) << "method " << method;  // the rectangle alone
  }
}

TEST_F(MethodRenderer, OtherMethodsPaintBlackRightAfterLoad) {
  fake::Window window(3, 2, rows::letter('Z'));
  const std::vector<COLORREF> table = rows::levelTable(2);
  RDSGEN(window.hwnd(), window.hdc(), table.data(), 2, 2, 4, 1);
  EXPECT_TRUE(window.callsOf(CallKind::GetPixel).empty());
  // The zeros are the row array's contents at load, so this holds only if no row of an earlier
  // test is left in the store.
  EXPECT_EQ(window.row(0), (std::vector<COLORREF>{0, 0, 0}));
  EXPECT_EQ(window.row(1), (std::vector<COLORREF>{0, 0, 0}));
}

TEST_F(MethodRenderer, OtherMethodsRepaintTheLastRowAnyMethodLeft) {
  fake::Window first(10, 2);
  first.setRow(0, rows::stripAndLevels("EFGH", {0, 0, 0, 0, 0, 0}));
  // Row 1 is computed last, so its repeat of ABCD replaces that of EFGH in the row array, and the
  // second window shows ABCD in all three rows.
  first.setRow(1, rows::stripAndLevels("ABCD", {0, 0, 0, 0, 0, 0}));
  const std::vector<COLORREF> table = rows::levelTable(4);
  RDSGEN(first.hwnd(), first.hdc(), table.data(), 4, 4, 1, 1);

  fake::Window wider(12, 3);
  RDSGEN(wider.hwnd(), wider.hdc(), table.data(), 4, 4, 0, 1);
  std::vector<COLORREF> expected = letters("ABCDABCDAB");
  expected.insert(expected.end(), {0, 0});  // never written since load
  for (int16_t y = 0; y < 3; ++y) EXPECT_EQ(wider.row(y), expected) << "row " << y;
}

TEST_F(MethodRenderer, EmptyStripPaintsWhatTheRowArrayHolds) {
  const std::vector<COLORREF> held = letters("PQRSTU");
  const std::vector<COLORREF> pixels = rows::stripAndLevels("", {0, 1, 3, 2, 3, 0});
  for (int16_t method : {1, 2, 3, 4}) {
    // The row is put back for each method, so that one method's writes cannot decide the next
    // one's result.
    std::copy(held.begin(), held.end(), rowStore().methodColors);
    EXPECT_EQ(render(pixels, method, {0, 4, 1}), held) << "method " << method;
  }
}

}  // namespace
