#include "reveal.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace veldot::host {

namespace {

constexpr int kShortestRepeat = 4;
constexpr int kRowsSampled = 64;
// Colours this close (summed over the channels) count as the same dot, so that filtered pictures
// still match themselves.
constexpr int kSameDot = 64;

int channelDistance(uint32_t a, uint32_t b, int shift) {
  return std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
}

int colourDistance(uint32_t a, uint32_t b) {
  if (a == b) return 0;
  return channelDistance(a, b, 0) + channelDistance(a, b, 8) + channelDistance(a, b, 16);
}

const uint32_t* rowOf(PixelView picture, int y) {
  return picture.pixels + static_cast<size_t>(y) * static_cast<size_t>(picture.width);
}

// How often a pixel shows the same dot as the one `shift` to its right, over sampled rows.
double matchFraction(PixelView picture, int shift) {
  const int step = std::max(1, picture.height / kRowsSampled);
  long matches = 0;
  long count = 0;
  for (int y = 0; y < picture.height; y += step) {
    const uint32_t* row = rowOf(picture, y);
    for (int x = 0; x + shift < picture.width; ++x) {
      matches += colourDistance(row[x], row[x + shift]) <= kSameDot ? 1 : 0;
    }
    count += picture.width - shift;
  }
  return count == 0 ? 0 : double(matches) / double(count);
}

// Refines the best of three neighbouring costs by the vertex of the parabola through them.
float subPixelOffset(float before, float best, float after) {
  const float curvature = before - 2 * best + after;
  if (!(curvature > 0)) return 0;
  return std::clamp(0.5f * (before - after) / curvature, -0.5f, 0.5f);
}

class RowMatcher {
 public:
  RowMatcher(int width, int minSeparation, int maxSeparation, int halfWindow)
      : width_(width),
        minSeparation_(minSeparation),
        shifts_(maxSeparation - minSeparation + 1),
        halfWindow_(halfWindow),
        prefix_(static_cast<size_t>(width) + 1),
        cost_(static_cast<size_t>(shifts_) * static_cast<size_t>(width)) {}

  void match(const uint32_t* row, float* separation) {
    for (int i = 0; i < shifts_; ++i) fillCosts(row, i);
    for (int x = 0; x < width_; ++x) separation[x] = bestSeparation(x);
  }

 private:
  float& cost(int shiftIndex, int x) {
    return cost_[static_cast<size_t>(shiftIndex) * static_cast<size_t>(width_) +
                 static_cast<size_t>(x)];
  }

  // Cost of pairing the pixel pair centred on x at this shift: the mean mismatch over the window
  // around the pair's left pixel, or infinity where the pair leaves the row.
  void fillCosts(const uint32_t* row, int shiftIndex) {
    const int shift = minSeparation_ + shiftIndex;
    const int pairs = std::max(0, width_ - shift);
    prefix_[0] = 0;
    for (int x = 0; x < pairs; ++x)
      prefix_[x + 1] = prefix_[x] + colourDistance(row[x], row[x + shift]);
    for (int x = 0; x < width_; ++x) {
      const int left = x - shift / 2;
      if (left < 0 || left >= pairs) {
        cost(shiftIndex, x) = std::numeric_limits<float>::infinity();
        continue;
      }
      const int from = std::max(0, left - halfWindow_);
      const int to = std::min(pairs, left + halfWindow_ + 1);
      cost(shiftIndex, x) = float(prefix_[to] - prefix_[from]) / float(to - from);
    }
  }

  float bestSeparation(int x) {
    int best = -1;
    for (int i = 0; i < shifts_; ++i) {
      // Ties go to the longer separation: the far plane is the likelier surface.
      if (std::isfinite(cost(i, x)) && (best < 0 || cost(i, x) <= cost(best, x))) best = i;
    }
    if (best < 0) return 0;
    float offset = 0;
    if (best > 0 && best + 1 < shifts_ && std::isfinite(cost(best - 1, x)) &&
        std::isfinite(cost(best + 1, x))) {
      offset = subPixelOffset(cost(best - 1, x), cost(best, x), cost(best + 1, x));
    }
    return float(minSeparation_ + best) + offset;
  }

  int width_;
  int minSeparation_;
  int shifts_;
  int halfWindow_;
  std::vector<long> prefix_;
  std::vector<float> cost_;
};

}  // namespace

int findRepeatDistance(PixelView picture) {
  const int longest = picture.width / 2;
  if (longest < kShortestRepeat || picture.height <= 0) return 0;
  std::vector<double> fraction;
  for (int shift = kShortestRepeat; shift <= longest; ++shift) {
    fraction.push_back(matchFraction(picture, shift));
  }
  // Most shifts match only by chance; the far plane's distance and its multiples stand out. The
  // shortest shift that stands at least halfway from chance to the best is the far plane's.
  std::vector<double> sorted = fraction;
  std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
  const double chance = sorted[sorted.size() / 2];
  const double best = *std::max_element(fraction.begin(), fraction.end());
  if (best <= chance) return 0;
  const double standsOut = (chance + best) / 2;
  for (size_t i = 0; i < fraction.size(); ++i) {
    if (fraction[i] >= standsOut) return kShortestRepeat + static_cast<int>(i);
  }
  return 0;
}

RevealedDepth revealSeparations(PixelView picture, const RevealOptions& options) {
  RevealedDepth revealed;
  revealed.width = std::max(0, picture.width);
  revealed.height = std::max(0, picture.height);
  revealed.stripWidth = options.stripWidth > 0 ? options.stripWidth : findRepeatDistance(picture);
  revealed.separation.assign(static_cast<size_t>(revealed.width) * revealed.height, 0.0f);
  if (revealed.stripWidth <= 0) return revealed;
  revealed.minSeparation =
      std::clamp(options.minSeparation > 0 ? options.minSeparation : revealed.stripWidth / 4, 1,
                 revealed.stripWidth);
  RowMatcher matcher(revealed.width, revealed.minSeparation, revealed.stripWidth,
                     std::max(0, options.halfWindow));
  for (int y = 0; y < revealed.height; ++y) {
    matcher.match(rowOf(picture, y),
                  revealed.separation.data() + static_cast<size_t>(y) * revealed.width);
  }
  return revealed;
}

std::vector<uint8_t> separationsToGrey(const RevealedDepth& revealed) {
  std::vector<uint8_t> grey(revealed.separation.size(), 0);
  const float far = float(revealed.stripWidth);
  const float range = far - float(revealed.minSeparation);
  if (range <= 0) return grey;
  for (size_t i = 0; i < grey.size(); ++i) {
    const float separation = revealed.separation[i];
    if (separation <= 0) continue;
    const float nearness = std::clamp((far - separation) / range, 0.0f, 1.0f);
    grey[i] = static_cast<uint8_t>(std::lround(nearness * 255.0f));
  }
  return grey;
}

}  // namespace veldot::host
