#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/method_renderer.h"
#include "render/scaled_shift.h"
#include "support/method_run.h"
#include "support/rows.h"

namespace {

using methods::Args;
using rows::letters;
using rows::stripAndLevels;

class ScaledShift : public methods::FreshRowStore {};

TEST_F(ScaledShift, ShiftsGrowWithLevelAndShrinkWithTheDivisor) {
  struct Case {
    int16_t depthDivisor;
    int16_t depthStep;
    std::vector<int16_t> shifts;  // levels 0 .. 7, stripWidth 40, levelCount 8
  };
  const Case cases[] = {
      {1, 40, {0, 5, 10, 15, 20, 25, 30, 35}},
      {2, 20, {0, 2, 5, 7, 10, 12, 15, 17}},
      {3, 13, {0, 1, 3, 4, 6, 8, 9, 11}},
  };
  for (const Case& c : cases) {
    const int16_t step = veldot::depthStepOf(40, c.depthDivisor);
    EXPECT_EQ(step, c.depthStep);
    std::vector<int16_t> shifts;
    for (int16_t level = 0; level < 8; ++level) {
      shifts.push_back(veldot::scaledShift(level, step, 8));
    }
    EXPECT_EQ(shifts, c.shifts) << "depthDivisor " << c.depthDivisor;
  }
}

TEST_F(ScaledShift, ProductBeyondSixteenBitsIsCutBeforeTheDivision) {
  // 30 * 1400 = 42000 reads as -23536.
  EXPECT_EQ(veldot::scaledShift(30, 1400, 40), -588);
}

TEST_F(ScaledShift, RowsTakeTheirSourcesAndKeepThemInOrder) {
  struct Case {
    std::vector<COLORREF> pixels;
    Args args;
    std::string painted;
  };
  const Case cases[] = {
      // Sources 0 1 4 5 6 5 6 7: column 9's source 5 lies left of 6, so it keeps its repeat.
      {stripAndLevels("ABCD", {0, 0, 2, 2, 2, 0, 0, 0}), {4, 4, 1}, "ABCDABABABAB"},
      {stripAndLevels("ABCD", {0, 0, 2, 2, 2, 0, 0, 0}), {4, 4, 2}, "ABCDABDABBDA"},
      // Column 6 (source 2, after source 3) keeps its repeat C.
      {stripAndLevels("ABCD", {0, 1, 0, 0}), {4, 2, 1}, "ABCDADCD"},
      // A strip as wide as the row comes back as read.
      {letters("ABCD"), {4, 4, 1}, "ABCD"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(render(c.pixels, 1, c.args), letters(c.painted)) << c.painted;
  }
}

TEST_F(ScaledShift, NegativeSourceFromACutProductKeepsThePlainRepeat) {
  std::vector<COLORREF> pixels;
  for (int x = 0; x < 1400; ++x) pixels.push_back(rows::letter(static_cast<char>('A' + x % 26)));
  // Column 1400 at level 30 has source -588; column 1401 at level 0 then takes column 1.
  pixels.push_back(rows::levelColour(30));
  pixels.push_back(rows::levelColour(0));
  const std::vector<COLORREF> painted = render(pixels, 1, {1400, 40, 1});
  EXPECT_EQ(painted[1400], rows::letter('A'));
  EXPECT_EQ(painted[1401], rows::letter('B'));
}

}  // namespace
