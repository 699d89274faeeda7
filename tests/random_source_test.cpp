/*
 * Pins the random generator to exact sequences and the dot colour to its threshold. Both work on
 * one shared state, which every draw and every SDITHCOL call advances, so each test sets or seeds
 * that state before it draws. Expected colours follow from the pinned draws.
 */
#include <gtest/gtest.h>

#include <vector>

#include "pattern/dot_colour.h"
#include "pattern/random_source.h"
#include "veldot.h"

namespace {

using veldot::kBlack;
using veldot::kWhite;

std::vector<int16_t> draws(int count) {
  std::vector<int16_t> result;
  for (int i = 0; i < count; ++i) result.push_back(veldot::nextRandom());
  return result;
}

TEST(RandomSource, SequenceAfterTheKeySeed) {
  veldot::seedRandom(veldot::kKeySeed);
  EXPECT_EQ(draws(12), (std::vector<int16_t>{175, 400, 17869, 30056, 16083, 12879, 8016, 7644,
                                             15809, 1769, 32409, 29950}));
}

TEST(RandomSource, SequenceFromTheLoadState) {
  veldot::randomState().value = veldot::kInitialRandomState;
  EXPECT_EQ(draws(3), (std::vector<int16_t>{41, 18467, 6334}));
  // The three draws above moved the state on, so it is put back; the same draws 41, 18467 and 6334
  // then give black, white, black.
  veldot::randomState().value = veldot::kInitialRandomState;
  EXPECT_EQ(SDITHCOL(), kBlack);
  EXPECT_EQ(SDITHCOL(), kWhite);
  EXPECT_EQ(SDITHCOL(), kBlack);
}

TEST(RandomSource, SeedKeepsOnlyItsSixteenBitsUnsigned) {
  // Filling the state with ones first exposes a seed that leaves old upper bits in place; seeding
  // with -1 exposes sign extension.
  veldot::randomState().value = 0xFFFFFFFF;
  veldot::seedRandom(-1);
  EXPECT_EQ(veldot::randomState().value, 0xFFFFu);
}

TEST(RandomSource, DrawsStayWithinFifteenBitsAcrossTheWholeState) {
  for (uint32_t state : {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 0x12345678u}) {
    veldot::randomState().value = state;
    for (int16_t draw : draws(1000)) {
      ASSERT_GE(draw, 0);
      ASSERT_LE(draw, 32767);
    }
  }
}

TEST(DotColour, BlackUpToTheThresholdWhiteAbove) {
  veldot::seedRandom(veldot::kKeySeed);
  std::vector<COLORREF> dots;
  for (int i = 0; i < 6; ++i) dots.push_back(SDITHCOL());
  // The draws behind these are 175, 400, 17869, 30056, 16083 and 12879, and only the third and
  // fourth exceed 16300.
  EXPECT_EQ(dots, (std::vector<COLORREF>{kBlack, kBlack, kWhite, kWhite, kBlack, kBlack}));
}

// Finds a state whose next draw is exactly `draw`, to pin the threshold from both sides.
uint32_t stateBefore(int16_t draw) {
  // state' = state * a + c; pick state' with bits 16..30 = draw, then invert the generator.
  constexpr uint32_t kInverseMultiplier = 0xB9B33155;  // 214013 * this == 1 (mod 2^32)
  // Proves the inverse at compile time; unsigned arithmetic supplies the mod 2^32.
  static_assert(veldot::kRandomMultiplier * kInverseMultiplier == 1u);
  uint32_t next = static_cast<uint32_t>(draw) << 16;
  // Undoes the step in reverse order: subtract the increment, then multiply by the inverse.
  // Wrapping below zero is harmless here.
  return (next - veldot::kRandomIncrement) * kInverseMultiplier;
}

TEST(DotColour, ThresholdIsInclusiveForBlack) {
  veldot::randomState().value = stateBefore(16300);
  EXPECT_EQ(SDITHCOL(), kBlack);
  veldot::randomState().value = stateBefore(16301);
  EXPECT_EQ(SDITHCOL(), kWhite);
}

}  // namespace
