#include "separation_finder.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "colour_distance.h"

namespace veldot::host {

namespace {

// Separations this far beyond the nearest level's are still searched.
constexpr int kNearMargin = 2;

const uint32_t* rowOf(const Picture& picture, int y) {
  return picture.pixels.data() + static_cast<std::size_t>(y) * picture.width;
}

// Where between three neighbouring shifts the cost is least, as an offset from the middle one.
// The cost sums absolute differences, and a filtered row shifted by a fraction of a pixel
// differs from itself in proportion to the fraction, so the cost is V-shaped around its
// minimum: the V through the three costs, steeper side first, has its vertex at the offset.
float subPixelOffset(float before, float best, float after) {
  const float steeper = std::max(before, after) - best;
  if (!(steeper > 0)) return 0;
  return std::clamp(0.5f * (before - after) / steeper, -0.5f, 0.5f);
}

// The cost of every separation searched at every pixel of one row: the mean difference over the
// window of pairs around the pixel's pair, or infinity where its pair leaves the row.
class RowCosts {
 public:
  RowCosts(int width, const SeparationSearch& search)
      : width_(width),
        search_(search),
        shifts_(search.longest - search.shortest + 1),
        prefix_(static_cast<std::size_t>(width) + 1),
        cost_(static_cast<std::size_t>(shifts_) * static_cast<std::size_t>(width)) {}

  int shifts() const { return shifts_; }
  float at(int shiftIndex, int x) const { return cost_[index(shiftIndex, x)]; }

  void fill(const uint32_t* row) {
    for (int i = 0; i < shifts_; ++i) fillShift(row, i);
  }

 private:
  std::size_t index(int shiftIndex, int x) const {
    return static_cast<std::size_t>(shiftIndex) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
  }

  // The pair's left pixel for the pixel at x.
  int leftOf(int x, int shift) const {
    return search_.anchor == PairAnchor::kRight ? x - shift : x - shift / 2;
  }

  void fillShift(const uint32_t* row, int shiftIndex) {
    const int shift = search_.shortest + shiftIndex;
    const int pairs = std::max(0, width_ - shift);
    prefix_[0] = 0;
    for (int x = 0; x < pairs; ++x) {
      prefix_[x + 1] = prefix_[x] + colourDistance(row[x], row[x + shift]);
    }
    for (int x = 0; x < width_; ++x) {
      const int left = leftOf(x, shift);
      if (left < 0 || left >= pairs) {
        cost_[index(shiftIndex, x)] = std::numeric_limits<float>::infinity();
        continue;
      }
      const int from = std::max(0, left - search_.halfWindow);
      const int to = std::min(pairs, left + search_.halfWindow + 1);
      cost_[index(shiftIndex, x)] =
          static_cast<float>(prefix_[to] - prefix_[from]) / static_cast<float>(to - from);
    }
  }

  int width_;
  SeparationSearch search_;
  int shifts_;
  std::vector<long long> prefix_;
  std::vector<float> cost_;
};

// The best separation at x over the summed costs of a few rows. Only pixels where every
// separation searched has its pair inside the row get one: near the row's ends only the short
// ones fit, and would always win.
float bestSeparation(const std::vector<const RowCosts*>& rows, int x, int shortest,
                     std::vector<float>& summed) {
  const int shifts = rows.front()->shifts();
  for (int i = 0; i < shifts; ++i) {
    float total = 0;
    for (const RowCosts* row : rows) total += row->at(i, x);
    if (!std::isfinite(total)) return 0;
    summed[static_cast<std::size_t>(i)] = total;
  }
  int best = 0;
  for (int i = 1; i < shifts; ++i) {
    if (summed[static_cast<std::size_t>(i)] <= summed[static_cast<std::size_t>(best)]) best = i;
  }
  float offset = 0;
  if (best > 0 && best + 1 < shifts) {
    offset = subPixelOffset(summed[static_cast<std::size_t>(best - 1)],
                            summed[static_cast<std::size_t>(best)],
                            summed[static_cast<std::size_t>(best + 1)]);
  }
  return static_cast<float>(shortest + best) + offset;
}

}  // namespace

SeparationSearch separationSearchFor(const RenderSettings& settings) {
  SeparationSearch search;
  search.longest = settings.stripWidth;
  search.shortest = std::max(1, separationOfLevel(settings, settings.levelCount - 1) - kNearMargin);
  search.anchor = pairAnchorOf(settings);
  return search;
}

std::vector<float> findSeparations(const Picture& picture, const SeparationSearch& search) {
  std::vector<float> separation(picture.pixels.size(), 0.0f);
  if (search.shortest < 1 || search.longest < search.shortest || picture.height < 1) {
    return separation;
  }
  // The costs of the rows around the one being decided, kept in a ring of 2 x halfHeight + 1.
  const int span = 2 * std::max(0, search.halfHeight) + 1;
  const int half = span / 2;
  std::vector<RowCosts> ring(static_cast<std::size_t>(span), RowCosts(picture.width, search));
  std::vector<float> summed(static_cast<std::size_t>(ring.front().shifts()));
  std::vector<const RowCosts*> rows;
  for (int next = 0; next < picture.height + half; ++next) {
    if (next < picture.height)
      ring[static_cast<std::size_t>(next % span)].fill(rowOf(picture, next));
    const int y = next - half;
    if (y < 0) continue;
    rows.clear();
    for (int r = std::max(0, y - half); r <= std::min(picture.height - 1, y + half); ++r) {
      rows.push_back(&ring[static_cast<std::size_t>(r % span)]);
    }
    float* out = separation.data() + static_cast<std::size_t>(y) * picture.width;
    for (int x = 0; x < picture.width; ++x)
      out[x] = bestSeparation(rows, x, search.shortest, summed);
  }
  return separation;
}

double meanLeastCost(const Picture& picture, const SeparationSearch& search, int rowStep) {
  if (search.shortest < 1 || search.longest < search.shortest) return 0;
  RowCosts costs(picture.width, search);
  double total = 0;
  long long count = 0;
  for (int y = 0; y < picture.height; y += std::max(1, rowStep)) {
    costs.fill(rowOf(picture, y));
    for (int x = 0; x < picture.width; ++x) {
      float least = std::numeric_limits<float>::infinity();
      for (int i = 0; i < costs.shifts(); ++i) least = std::min(least, costs.at(i, x));
      if (std::isfinite(least)) total += least, ++count;
    }
  }
  return count == 0 ? 0 : total / static_cast<double>(count);
}

}  // namespace veldot::host
