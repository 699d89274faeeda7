#include "separation_range.h"

#include <algorithm>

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
    if (cost < 0 || cost > kConfident * mean) continue;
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

}  // namespace

SeparationRange findSeparationRange(const Picture& picture) {
  const std::vector<int> found = confidentSeparations(picture);
  long long total = 0;
  for (int count : found) total += count;
  if (total == 0) return {};
  const double least = std::max<double>(kLeastCount, kLeastShare * static_cast<double>(total));
  const int shifts = static_cast<int>(found.size());
  auto present = [&](int shift) { return found[static_cast<std::size_t>(shift)] >= least; };
  SeparationRange range;
  for (int shift = 0; shift < shifts; ++shift) {
    if (!present(shift)) continue;
    // Where a chain of pairs is broken by a nearer surface, a pixel may still repeat exactly
    // at the sum of two separations along the chain (twice its own, or its own and its
    // neighbour's), though at fewer pixels than the commoner of the two.
    const int count = found[static_cast<std::size_t>(shift)];
    bool sum = false;
    for (int part = 1; part <= shift / 2 && !sum; ++part) {
      const int other = shift - part;
      sum = present(part) && present(other) &&
            std::max(found[static_cast<std::size_t>(part)],
                     found[static_cast<std::size_t>(other)]) > count;
    }
    if (sum) continue;
    if (range.shortest == 0) range.shortest = shift;
    range.longest = shift;
  }
  return range;
}

}  // namespace veldot::host
