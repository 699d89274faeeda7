// The chain walk with shortcuts and the sets that stand in for chains, each held to the link
// step taken one link at a time, on pair sequences far wilder than any row makes.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "render/chain_components.h"
#include "render/chain_walk.h"

namespace {

// The link step as the renderer describes it, one link per pass; returns the passes.
uint32_t plainLinkStep(std::vector<int16_t>& links, int16_t left, int16_t right) {
  uint32_t passes = 0;
  int16_t k = links[static_cast<size_t>(left)];
  while (k != left && k != right) {
    ++passes;
    if (k > right) {
      links[static_cast<size_t>(left)] = right;
      left = right;
      right = k;
    } else {
      left = k;
    }
    k = links[static_cast<size_t>(left)];
  }
  links[static_cast<size_t>(left)] = right;
  return passes;
}

std::vector<int16_t> unlinked(int16_t width) {
  std::vector<int16_t> links(static_cast<size_t>(width));
  for (int16_t x = 0; x < width; ++x) links[static_cast<size_t>(x)] = x;
  return links;
}

// The column whose colour x takes: the end of its chain.
int16_t chainEnd(const std::vector<int16_t>& links, int16_t x) {
  while (links[static_cast<size_t>(x)] != x) x = links[static_cast<size_t>(x)];
  return x;
}

struct PairDraw {
  std::mt19937 random;
  int16_t width;
  int16_t longestSpan;

  // Mostly short spans around a moving column, as rows make them; now and then any pair.
  std::pair<int16_t, int16_t> next(int16_t& around) {
    if (random() % 8 == 0) {
      const auto a = static_cast<int16_t>(random() % static_cast<uint32_t>(width));
      const auto b = static_cast<int16_t>(random() % static_cast<uint32_t>(width));
      return {std::min(a, b), std::max(a, b)};
    }
    around = static_cast<int16_t>((around + 1 + random() % 3) % width);
    const auto span = static_cast<int16_t>(random() % static_cast<uint32_t>(longestSpan + 1));
    const auto left = static_cast<int16_t>(std::max(0, around - span / 2));
    return {left, static_cast<int16_t>(std::min<int>(left + span, width - 1))};
  }
};

TEST(ChainWalk, GivesTheLinksOfThePlainStepAfterEveryPair) {
  std::mt19937 seeds(5);
  for (int trial = 0; trial < 300; ++trial) {
    const auto width = static_cast<int16_t>(1 + seeds() % 300);
    PairDraw draw{std::mt19937(seeds()), width, static_cast<int16_t>(1 + seeds() % width)};
    std::vector<int16_t> plain = unlinked(width);
    std::vector<int16_t> ours = unlinked(width);
    std::vector<int16_t> skip(static_cast<size_t>(width));
    veldot::resetShortcuts(skip.data(), width);
    int16_t around = 0;
    for (int step = 0; step < 3 * width; ++step) {
      const auto [left, right] = draw.next(around);
      const uint32_t plainPasses = plainLinkStep(plain, left, right);
      uint32_t steps = 0;
      veldot::linkChains(ours.data(), skip.data(), left, right, steps);
      ASSERT_EQ(ours, plain) << "trial " << trial << " step " << step << " pair " << left << ", "
                             << right;
      ASSERT_LE(steps, plainPasses);
    }
  }
}

// The sets are joined in any order of the pairs; the renderer's right-to-left copy from the
// column each column names must give every column the end of its chain.
TEST(ChainComponents, EveryColumnEndsAtTheEndOfItsChain) {
  std::mt19937 seeds(9);
  for (int trial = 0; trial < 300; ++trial) {
    const auto width = static_cast<int16_t>(1 + seeds() % 300);
    PairDraw draw{std::mt19937(seeds()), width, static_cast<int16_t>(1 + seeds() % width)};
    std::vector<int16_t> plain = unlinked(width);
    std::vector<int32_t> sets(static_cast<size_t>(width), -7);
    veldot::resetComponents(sets.data(), width);
    int16_t around = 0;
    const int pairs = static_cast<int>(seeds() % (2 * width + 1));
    for (int step = 0; step < pairs; ++step) {
      const auto [left, right] = draw.next(around);
      plainLinkStep(plain, left, right);
      veldot::joinColumns(sets.data(), left, right);
    }
    std::vector<int16_t> end(static_cast<size_t>(width));
    for (int16_t x = width; x > 0;) {
      --x;
      const auto named = static_cast<int16_t>(sets[static_cast<size_t>(x)]);
      ASSERT_EQ(named, sets[static_cast<size_t>(x)]);
      ASSERT_GE(named, x) << "trial " << trial << " column " << x;
      ASSERT_LT(named, width) << "trial " << trial << " column " << x;
      end[static_cast<size_t>(x)] = named == x ? x : end[static_cast<size_t>(named)];
      ASSERT_EQ(end[static_cast<size_t>(x)], chainEnd(plain, x))
          << "trial " << trial << " column " << x;
    }
  }
}

}  // namespace
