/*
 * Runs SETKEYRAND on a fake window that records its calls, then checks the pixels sent, their
 * order, the return value and the random source left behind. Colours equal to their own index turn
 * a painted pixel into the index that was drawn. The random source is shared state, so some tests
 * spoil it beforehand or compare it afterwards to show that a call starts from its own seed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "pattern/random_source.h"
#include "support/recording_platform.h"
#include "veldot.h"

namespace {

using fake::CallKind;

// Dot colours whose value is their index, so a painted pixel shows the index picked.
std::vector<COLORREF> indexColours(int count) {
  std::vector<COLORREF> colours;
  for (int i = 0; i < count; ++i) colours.push_back(static_cast<COLORREF>(i));
  return colours;
}

// Goes by recorded calls, not by window contents, so pixels outside the window count too; colours
// come in the order they were sent.
std::vector<COLORREF> paintedRow(const fake::Window& window, int16_t y) {
  std::vector<COLORREF> row;
  for (const fake::Call& call : window.callsOf(CallKind::SetPixel)) {
    if (call.y == y) row.push_back(call.color);
  }
  return row;
}

struct StripCase {
  int16_t stripWidth;
  int16_t dotColorCount;
  std::vector<COLORREF> row0;
  // Empty means the second row is not compared.
  std::vector<COLORREF> row1;
};

TEST(KeyStrip, PicksIndicesFromTheReseededSourceRowAfterRow) {
  // Six draws with two colours give 1, 0, 1, 0, 1, 1; a strip of 3 splits the same draws into rows
  // 1, 0, 1 and 0, 1, 1.
  const StripCase cases[] = {
      {6, 2, {1, 0, 1, 0, 1, 1}, {}},
      {6, 7, {0, 1, 5, 5, 4, 6}, {}},
      {6, -7, {0, 1, 5, 5, 4, 6}, {}},  // a negative count picks as its magnitude
      {3, 2, {1, 0, 1}, {0, 1, 1}},     // the sequence runs on into the next row
  };
  for (const StripCase& c : cases) {
    fake::Window window(10, 2);
    auto colours = indexColours(c.dotColorCount < 0 ? -c.dotColorCount : c.dotColorCount);
    veldot::randomState().value = 0x5555;  // the call must reseed
    EXPECT_EQ(
        SETKEYRAND(window.hwnd(), window.hdc(), colours.data(), c.stripWidth, c.dotColorCount), 2);
    EXPECT_EQ(paintedRow(window, 0), c.row0) << c.stripWidth << "/" << c.dotColorCount;
    if (!c.row1.empty()) {
      EXPECT_EQ(paintedRow(window, 1), c.row1);
    }
  }
}

TEST(KeyStrip, WritesOnlyTheStripLeftToRightTopToBottomAfterOneRectQuery) {
  fake::Window window(5, 3);
  auto colours = indexColours(4);
  SETKEYRAND(window.hwnd(), window.hdc(), colours.data(), 2, 4);
  // One rect query plus 2 columns by 3 rows; a wrong count stops the test before calls is indexed.
  ASSERT_EQ(window.calls.size(), 1u + 6u);
  EXPECT_EQ(window.calls[0].kind, CallKind::ClientRect);
  int i = 1;
  for (int16_t y = 0; y < 3; ++y) {
    for (int16_t x = 0; x < 2; ++x, ++i) {
      EXPECT_EQ(window.calls[i].kind, CallKind::SetPixel);
      EXPECT_EQ(window.calls[i].x, x);
      EXPECT_EQ(window.calls[i].y, y);
    }
  }
}

TEST(KeyStrip, StripWiderThanTheWindowStillSendsEveryColumn) {
  fake::Window window(2, 1);
  auto colours = indexColours(2);
  SETKEYRAND(window.hwnd(), window.hdc(), colours.data(), 6, 2);
  EXPECT_EQ(paintedRow(window, 0), (std::vector<COLORREF>{1, 0, 1, 0, 1, 1}));
}

TEST(KeyStrip, LeavesTheSourceOneDrawPastTheSeedPerPixel) {
  fake::Window window(4, 3);
  auto colours = indexColours(2);
  SETKEYRAND(window.hwnd(), window.hdc(), colours.data(), 4, 2);
  veldot::seedRandom(veldot::kKeySeed);
  // 4 columns by 3 rows make 12 draws.
  for (int i = 0; i < 12; ++i) veldot::nextRandom();
  uint32_t expected = veldot::randomState().value;
  // The source already stands 12 draws past the seed here, so a call that did not reseed would end
  // at 24.
  SETKEYRAND(window.hwnd(), window.hdc(), colours.data(), 4, 2);
  EXPECT_EQ(veldot::randomState().value, expected);
}

struct EmptyCase {
  int16_t height;
  int16_t stripWidth;
  int16_t dotColorCount;
};

// Nothing to paint: no rows, no strip, or no colours to pick from. The source is still reseeded,
// nothing is drawn or written, and the colour list is never read.
TEST(KeyStrip, EmptyCallsReseedAndWriteNothing) {
  const EmptyCase cases[] = {{0, 4, 2}, {-3, 4, 2}, {3, 0, 2}, {3, -5, 2}, {3, 4, 0}};
  for (const EmptyCase& c : cases) {
    fake::Window window(4, 3);
    window.rect.bottom = c.height;
    veldot::randomState().value = 0x5555;
    // The null list would fault on a read. The height comes back as it is, even -3.
    EXPECT_EQ(SETKEYRAND(window.hwnd(), window.hdc(), nullptr, c.stripWidth, c.dotColorCount),
              c.height);
    EXPECT_TRUE(window.callsOf(CallKind::SetPixel).empty());
    // 42 is the state right after reseeding, with no draw taken.
    EXPECT_EQ(veldot::randomState().value, 42u);
  }
}

TEST(KeyStrip, SameArgumentsPaintTheSameStrip) {
  fake::Window first(8, 4), second(8, 4);
  auto colours = indexColours(3);
  SETKEYRAND(first.hwnd(), first.hdc(), colours.data(), 8, 3);
  SDITHCOL();
  SETKEYRAND(second.hwnd(), second.hdc(), colours.data(), 8, 3);
  // The strip is as wide as the window, so whole rows can be compared.
  for (int16_t y = 0; y < 4; ++y) EXPECT_EQ(first.row(y), second.row(y));
}

}  // namespace
