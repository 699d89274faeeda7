#include "separation_range.h"

#include <algorithm>
#include <cstdlib>

#include "colour_distance.h"

namespace veldot::host {

namespace {

constexpr int kShortestShift = 4;
constexpr int kLongestShift = 4096;
constexpr int kHalfWindow = 7;  // pairs compared on each side of the pixel's own
constexpr int kBandRows = 5;    // the pixel's row and two either side
// A match must cost at most this share of the window's mean over every shift. An oversampled
// surface lies between whole shifts, and costs up to about 0.4 at the nearest one; 75 random
// black and white pairs come this close at one shift in a hundred thousand.
constexpr double kConfident = 0.5;
// And a repeat is a dip: two shifts either side the window must match no better than this share
// of its mean, which flat colour (that repeats at every shift) and smooth edges do not.
constexpr double kDip = 0.75;
constexpr long long kComparisons = 400'000'000;
constexpr long long kMostCosts = 1 << 25;  // costs held for a band: 128 MB
constexpr int kMostBands = 48;
constexpr int kLeastCount = 5;
constexpr double kLeastShare = 0.005;
constexpr double kLeastConfidentShare = 0.01;
constexpr int kChainSlack = 1;
// About as well as the best shift: multiples of a separation repeat as well as it does, while
// the differences between two chains' separations, near a narrow surface, repeat over part of
// the window only and cost clearly more than the surface that covers it all.
constexpr double kAsGood = 0.1;

// The cost of every shift at every pixel of one band of rows, shift-major; negative where the
// pixel's pair leaves the row.
void fillCosts(const Picture& picture, int top, int rows, int longest, std::vector<float>& costs,
               std::vector<long long>& prefix) {
  const int width = picture.width;
  std::fill(costs.begin(), costs.end(), -1.0f);
  for (int shift = kShortestShift; shift <= longest; ++shift) {
    const int pairs = width - shift;
    prefix[0] = 0;
    for (int x = 0; x < pairs; ++x) {
      long long distance = 0;
      for (int y = top; y < top + rows; ++y) {
        const uint32_t* row = picture.pixels.data() + static_cast<std::size_t>(y) * width;
        distance += colourDistance(row[x], row[x + shift]);
      }
      prefix[static_cast<std::size_t>(x) + 1] = prefix[static_cast<std::size_t>(x)] + distance;
    }
    // The pair is centred on the pixel; a copy from the left puts it half a separation further
    // right, which moves where the shift is counted, not which shifts are found.
    float* out = costs.data() + static_cast<std::size_t>(shift - kShortestShift) * width;
    for (int left = 0; left < pairs; ++left) {
      const int from = std::max(0, left - kHalfWindow);
      const int to = std::min(pairs, left + kHalfWindow + 1);
      out[left + shift / 2] = static_cast<float>(prefix[static_cast<std::size_t>(to)] -
                                                 prefix[static_cast<std::size_t>(from)]) /
                              static_cast<float>(to - from);
    }
  }
}

// The shift at which pixel x repeats with confidence, or 0.
int confidentShift(const std::vector<float>& costs, int width, int longest, int x) {
  auto at = [&](int shift) {
    return costs[static_cast<std::size_t>(shift - kShortestShift) * width + x];
  };
  double sum = 0;
  int count = 0;
  float least = -1;
  for (int shift = kShortestShift; shift <= longest; ++shift) {
    const float cost = at(shift);
    if (cost < 0) continue;
    sum += cost, ++count;
    if (least < 0 || cost < least) least = cost;
  }
  if (count == 0) return 0;
  const double mean = sum / count;
  if (!(mean > 0) || least > kConfident * mean) return 0;
  auto within = [&](int shift) { return shift >= kShortestShift && shift <= longest; };
  for (int shift = kShortestShift; shift <= longest; ++shift) {
    const float cost = at(shift);
    if (cost < 0 || cost > kConfident * mean || cost > least + kAsGood * mean) continue;
    // The bottom of the dip: a neighbour that matches better is the surface's own shift.
    if (within(shift + 1) && at(shift + 1) >= 0 && at(shift + 1) < cost) continue;
    const float before = within(shift - 2) ? at(shift - 2) : -1;
    const float after = within(shift + 2) ? at(shift + 2) : -1;
    const bool dips = (before < 0 || before >= kDip * mean) && (after < 0 || after >= kDip * mean);
    if (dips && (before >= 0 || after >= 0)) return shift;
  }
  return 0;
}

// The histogram behind findSeparationRange: by shift, how many sampled pixels repeat there
// with confidence; empty for a picture too small to search, or without repeats.
std::vector<int> confidentSeparations(const Picture& picture) {
  const int width = picture.width;
  const long long byMemory = kMostCosts / std::max(1, width);
  const int longest = static_cast<int>(std::min<long long>({kLongestShift, width / 2, byMemory}));
  if (longest < kShortestShift + 4 || picture.height < 1) return {};
  std::vector<int> found(static_cast<std::size_t>(longest) + 1, 0);
  const int rows = std::min(kBandRows, picture.height);
  const long long perBand = static_cast<long long>(rows) * width * longest;
  const int bands = static_cast<int>(std::clamp<long long>(
      kComparisons / perBand, 2, std::min(kMostBands, std::max(1, picture.height / rows))));
  std::vector<long long> prefix(static_cast<std::size_t>(width) + 1);
  std::vector<float> costs(static_cast<std::size_t>(longest - kShortestShift + 1) * width);
  long long sampled = 0, confident = 0;
  for (int band = 0; band < bands; ++band) {
    // Bands spread evenly from the first row to the last.
    const int top =
        bands == 1
            ? 0
            : static_cast<int>(static_cast<long long>(picture.height - rows) * band / (bands - 1));
    fillCosts(picture, top, rows, longest, costs, prefix);
    for (int x = 0; x < width; ++x) {
      ++sampled;
      const int shift = confidentShift(costs, width, longest, x);
      if (shift > 0) ++found[static_cast<std::size_t>(shift)], ++confident;
    }
  }
  if (confident < kLeastConfidentShare * static_cast<double>(sampled)) return {};
  return found;
}

// Where chains of pairs of two separations a and b meet, or one is broken by a nearer surface,
// pixels repeat as exactly at a + b (along the chain: twice a surface's own, or its own and its
// neighbour's). Such a shift, within a pixel of rounding (an oversampled surface lies between
// whole shifts), is no surface of its own. (They repeat at a - b too, between the two chains'
// pixels, which lies an octave below both and is kept out by withinAnOctave.)
bool madeByChains(int shift, const std::vector<int>& surfaces) {
  for (int a : surfaces) {
    for (int b : surfaces) {
      if (std::abs(a + b - shift) <= kChainSlack) return true;
    }
  }
  return false;
}

// Whether shift and every one of surfaces lie within a factor of two of each other. A picture's
// surfaces do: where the nearest surface's separation is half the far plane's or less, the eyes
// fuse the far plane at two of its pairs as readily as at one and see it doubled, so generators
// keep well within that; shifts far shorter than the commonest are what chains make.
bool withinAnOctave(int shift, const std::vector<int>& surfaces) {
  for (int surface : surfaces) {
    if (surface != shift && 2 * std::min(shift, surface) <= std::max(shift, surface)) return false;
  }
  return true;
}

}  // namespace

SeparationRange findSeparationRange(const Picture& picture) {
  const std::vector<int> found = confidentSeparations(picture);
  long long total = 0;
  for (int count : found) total += count;
  if (total == 0) return {};
  const double least = std::max<double>(kLeastCount, kLeastShare * static_cast<double>(total));
  std::vector<int> present;
  for (int shift = 0; shift < static_cast<int>(found.size()); ++shift) {
    if (found[static_cast<std::size_t>(shift)] >= least) present.push_back(shift);
  }
  // Commonest first: a surface's own separation is found at more pixels than what its chains
  // make with another's where they meet, and those are kept out by the surfaces seen before.
  std::stable_sort(present.begin(), present.end(), [&](int a, int b) {
    return found[static_cast<std::size_t>(a)] > found[static_cast<std::size_t>(b)];
  });
  std::vector<int> surfaces;
  for (int shift : present) {
    if (madeByChains(shift, surfaces)) continue;
    // The sum of two surfaces' separations can be commoner than the rarer of the two, and so be
    // taken for a surface before it: it is dropped once both are known. (Twice this one's is
    // not: that leaves the two an octave apart, and this one out.)
    std::vector<int> kept = {shift};
    for (int taken : surfaces) {
      const bool sum = std::any_of(surfaces.begin(), surfaces.end(), [&](int other) {
        return other != taken && std::abs(other + shift - taken) <= kChainSlack;
      });
      if (!sum) kept.push_back(taken);
    }
    if (std::all_of(kept.begin(), kept.end(), [&](int s) { return withinAnOctave(s, kept); })) {
      surfaces = std::move(kept);
    }
  }
  const auto [shortest, longest] = std::minmax_element(surfaces.begin(), surfaces.end());
  return SeparationRange{*shortest, *longest};
}

}  // namespace veldot::host
