// RDSGEN with arguments past its limits: each call ends, stays inside its own row arrays and
// gives the picture that the handling of that argument promises.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame/surface/row_store.h"
#include "render/hidden_surface.h"
#include "render/method_renderer.h"
#include "render/scaled_shift.h"
#include "render/symmetric_separation.h"
#include "support/method_run.h"
#include "support/rows.h"

namespace {

using methods::Args;
using rows::letters;
using rows::stripAndLevels;
using veldot::kRowCapacity;
using veldot::rowStore;

constexpr COLORREF kMark = 0x00ABCDEFu;
constexpr int16_t kLinkMark = 0x5A5A;

// Marks the arrays RDSGEN does not own, and checks after the call that they are untouched.
class MethodLimits : public methods::FreshRowStore {
 protected:
  void SetUp() override {
    FreshRowStore::SetUp();
    std::fill_n(rowStore().chainLinks, kRowCapacity, kLinkMark);
    std::fill_n(rowStore().chainColors, kRowCapacity, kMark);
    std::fill_n(rowStore().shiftColors, kRowCapacity, kMark);
  }
  void TearDown() override {
    const auto& store = rowStore();
    EXPECT_TRUE(std::all_of(store.chainLinks, store.chainLinks + kRowCapacity,
                            [](int16_t entry) { return entry == kLinkMark; }));
    for (const auto& colors : {store.chainColors, store.shiftColors}) {
      EXPECT_TRUE(std::all_of(colors, colors + kRowCapacity,
                              [](COLORREF entry) { return entry == kMark; }));
    }
  }

  // Renders with methods 1 to 3 and expects each to paint the given row.
  static void expectEveryMethod(const std::vector<COLORREF>& pixels, Args args,
                                const std::vector<COLORREF>& painted, const std::string& what) {
    for (int16_t method : {1, 2, 3}) {
      EXPECT_EQ(render(pixels, method, args), painted) << what << ", method " << method;
    }
  }
};

TEST_F(MethodLimits, ZeroDepthDivisorGivesNoDepthStep) {
  EXPECT_EQ(veldot::depthStepOf(40, 0), 0);
  EXPECT_EQ(veldot::depthStepOf(40, -3), -13);  // negative divisors divide like any other
  EXPECT_EQ(veldot::depthStepOf(-32768, -1), -32768);
  // With d = 0 the far plane's separation divisor is 0 as well, so level 0 pairs nothing.
  EXPECT_EQ(veldot::separationOf(0, 4, 4, 0), veldot::kNoSeparation);
  expectEveryMethod(stripAndLevels("ABCD", {0, 0, 0, 0, 0, 0}), {4, 4, 0}, letters("ABCDABCDAB"),
                    "depthDivisor 0");
  EXPECT_EQ(render(stripAndLevels("ABCD", {1, 2}), 1, {4, 4, 0}), letters("ABCDAB"));
}

TEST_F(MethodLimits, NoLevelsPutEveryColumnOnTheFarPlane) {
  EXPECT_EQ(veldot::scaledShift(0, 40, 0), 0);
  // The level colours are not in a table of no entries, so the row is the plain repeat.
  for (int16_t count : {0, -3}) {
    std::vector<COLORREF> pixels = stripAndLevels("ABCD", {});
    for (int level : {3, 1, 2, 0, 3, 2}) pixels.push_back(rows::levelColour(level));
    expectEveryMethod(pixels, {4, count, 1}, letters("ABCDABCDAB"),
                      "levelCount " + std::to_string(count));
  }
}

TEST_F(MethodLimits, NegativeStripIsNoStrip) {
  const std::vector<COLORREF> held = letters("PQRSTU");
  const std::vector<COLORREF> pixels = stripAndLevels("", {0, 1, 3, 2, 3, 0});
  for (int16_t strip : {-1, -32768}) {
    for (int16_t method : {1, 2, 3}) {
      std::copy(held.begin(), held.end(), rowStore().methodColors);
      fake::Window window(6, 1);
      window.setRow(0, pixels);
      const std::vector<COLORREF> table = rows::levelTable(4);
      RDSGEN(window.hwnd(), window.hdc(), table.data(), strip, 4, method, 1);
      EXPECT_EQ(window.row(0), held) << "strip " << strip << ", method " << method;
      for (const fake::Call& call : window.calls) EXPECT_GE(call.x, 0);
    }
  }
}

TEST_F(MethodLimits, StripWiderThanItsLimitStillRepeats) {
  std::vector<COLORREF> pixels;
  for (int x = 0; x < 2000; ++x) pixels.push_back(rows::letter(static_cast<char>('A' + x % 26)));
  pixels.resize(2100, rows::levelColour(0));
  std::vector<COLORREF> painted(pixels.begin(), pixels.begin() + 2000);
  painted.insert(painted.end(), pixels.begin(), pixels.begin() + 100);
  expectEveryMethod(pixels, {2000, 2, 1}, painted, "strip 2000");
}

TEST_F(MethodLimits, CutProductsThatGiveNoSeparationPairNothing) {
  // 2d * n = 2 * 16384 * 2 cuts to 0: the far plane's divisor.
  EXPECT_EQ(veldot::separationOf(0, 40, 2, 16384), veldot::kNoSeparation);
  // 2 * 4 * 1025 * 4 is past 16 bits: every level's separation comes out -3.
  for (int16_t level = 0; level < 4; ++level) {
    EXPECT_EQ(veldot::separationOf(level, 4, 4, 1025), -3);
  }
  EXPECT_EQ(veldot::pairAround(5, -3, 12), std::nullopt);

  const std::vector<COLORREF> pixels = stripAndLevels("ABCD", {0, 0, 3, 3, 2, 1, 0, 0});
  for (int16_t method : {2, 3}) {
    EXPECT_EQ(render(pixels, method, {4, 4, 1025}), letters("ABCDABCDABCD"))
        << "negative separations, method " << method;
    EXPECT_EQ(render(stripAndLevels("ABCD", {0, 0, 0, 0}), method, {40, 2, 16384}),
              stripAndLevels("ABCD", {0, 0, 0, 0}))
        << "zero divisor, method " << method;
  }
}

TEST_F(MethodLimits, RayAlwaysClimbs) {
  // 16 * 1 * 2048 cuts to -32768, so level 0 divides a negative rise.
  EXPECT_EQ(veldot::rayStepOf(0, 2048, 1, 10), 1);
  EXPECT_EQ(veldot::rayStepOf(0, 4, 1, 0), 1);
  EXPECT_EQ(veldot::rayStepOf(0, 4, 1, -12), 1);
}

TEST_F(MethodLimits, RayNearTheTopOfSixteenBitsEndsAboveEveryLevel) {
  int16_t(&depthRow)[kRowCapacity] = rowStore().depthRow;
  std::fill_n(depthRow, 20, int16_t{32000});
  depthRow[9] = 32766;
  // A climb of 100 from 32760 passes 32767: the ray is above every level, not wrapped below.
  EXPECT_TRUE(veldot::rayClear(depthRow, 10, 20, 32760, 32767, 100));
  EXPECT_FALSE(veldot::rayClear(depthRow, 10, 20, 32000, 32767, 1));  // column 9 stands above
  // A ray climbing by 1 through thousands of levels still ends at the row's edges.
  depthRow[9] = 32000;
  EXPECT_TRUE(veldot::rayClear(depthRow, 5, 20, 32000, 32767, 1));
  EXPECT_TRUE(veldot::rayClear(depthRow, 10, 20, 0, 0, 1));  // no levels, no ray
}

TEST_F(MethodLimits, WidestWindowPairsOnlyInsideTheRow) {
  std::vector<COLORREF> pixels = letters("ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMN");
  pixels.resize(32767, rows::levelColour(0));
  std::fill(pixels.end() - 100, pixels.end(), rows::levelColour(7));
  std::vector<COLORREF> repeat(32767);
  for (size_t x = 0; x < repeat.size(); ++x) repeat[x] = pixels[x % 40];
  // Far-plane columns repeat the strip until the raised edge near the right end.
  const std::vector<COLORREF> pairs = render(pixels, 2, {40, 8, 1});
  EXPECT_TRUE(std::equal(repeat.begin(), repeat.end() - 100, pairs.begin()));
  // Method 3 carries the raised edge's colours leftwards along the chains, which keep the far
  // plane's period of 40.
  const std::vector<COLORREF> links = render(pixels, 3, {40, 8, 1});
  EXPECT_TRUE(std::equal(links.begin() + 40, links.end() - 200, links.begin() + 80));
  // The last column pairs inside the row at separation 8 in both methods.
  EXPECT_EQ(pairs[32766], pairs[32758]);
  EXPECT_EQ(links[32766], links[32758]);
}

}  // namespace
