/*
 * Recovers one separation per row of a ramp and reports how far the rows stray from a straight
 * line. measureRampSmoothness turns the picture into luma once, then has rowCost rate the same
 * ladder of fractional separations on each row, with lumaAt reading between pixels. The cheapest
 * step, refined by a parabola, becomes the row's separation, and a least-squares line through the
 * rows gives the residuals.
 */
#include "ramp_smoothness.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace veldot::bench {

namespace {

constexpr int kStepsPerPixel = 8;

double lumaOf(uint32_t colour) {
  return 0.299 * host::redOf(colour) + 0.587 * host::greenOf(colour) + 0.114 * host::blueOf(colour);
}

// The luma of row y at a fractional column, linear between pixel centres; -1 outside the row.
double lumaAt(const std::vector<double>& luma, int width, int y, double x) {
  if (x < 0 || x > width - 1) return -1;
  // Capping left at width - 2 keeps left + 1 in the row: at x = width - 1, t is 1 and the last
  // pixel alone counts.
  const int left = std::min(static_cast<int>(x), width - 2);
  const double t = x - left;
  const double* row = &luma[static_cast<std::size_t>(y) * width];
  return row[left] * (1 - t) + row[left + 1] * t;
}

// The mean difference of the pairs of separation s over row y's depth pixels.
double rowCost(const std::vector<double>& luma, int width, const MadeWith& made, int y, double s) {
  double sum = 0;
  long long pairs = 0;
  for (int depthX = 0; depthX < made.depthWidth; ++depthX) {
    const int x = made.stripWidth + depthX;
    const double left = x - (made.pairCentred ? s / 2 : s);
    const double a = lumaAt(luma, width, y, left), b = lumaAt(luma, width, y, left + s);
    if (a < 0 || b < 0) continue;
    sum += std::abs(a - b);
    ++pairs;
  }
  return pairs ? sum / static_cast<double>(pairs) : 1e300;
}

}  // namespace

RampSmoothness measureRampSmoothness(const host::Picture& picture, const MadeWith& made,
                                     RampAxis axis) {
  RampSmoothness smoothness;
  if (axis == RampAxis::kNone || made.separations.empty()) return smoothness;
  std::vector<double> luma(picture.pixels.size());
  for (std::size_t i = 0; i < luma.size(); ++i) luma[i] = lumaOf(picture.pixels[i] & 0xFFFFFF);
  const auto [low, high] = std::minmax_element(made.separations.begin(), made.separations.end());
  // In steps of 1/8 pixel: separations from 40 to 50 give steps 304 to 416, so 113 costs per row.
  const int first = static_cast<int>(std::floor((std::max(1.0f, *low - 2)) * kStepsPerPixel));
  const int last = static_cast<int>(std::ceil((*high + 2) * kStepsPerPixel));
  std::vector<double> position, found;
  std::vector<double> costs(static_cast<std::size_t>(last - first + 1));
  for (int y = 0; y < made.depthHeight; ++y) {
    for (int step = first; step <= last; ++step) {
      costs[step - first] =
          rowCost(luma, picture.width, made, y, static_cast<double>(step) / kStepsPerPixel);
    }
    const auto best = std::min_element(costs.begin(), costs.end());
    // No pair of this row fitted at any step, so the row adds no point to the line.
    if (*best >= 1e300) continue;
    const auto at = static_cast<std::size_t>(best - costs.begin());
    double offset = 0;
    // Between the steps: the vertex of the parabola through the best and its neighbours.
    if (at > 0 && at + 1 < costs.size()) {
      const double before = costs[at - 1], after = costs[at + 1];
      const double curve = before - 2 * *best + after;
      // With costs 4, 1 and 2 the curve is 4 and the offset 0.25 of a step, 1/32 pixel. Equal
      // costs give a curve of 0 and no offset, which avoids dividing by zero.
      if (curve > 0) offset = std::clamp(0.5 * (before - after) / curve, -0.5, 0.5);
    }
    position.push_back(y);
    found.push_back((first + static_cast<double>(at) + offset) / kStepsPerPixel);
  }
  const double n = static_cast<double>(found.size());
  // Two points always lie on a line, so fewer than three rows say nothing. The rows are distinct,
  // so the slope's divisor is above zero from here on.
  if (n < 3) return smoothness;
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (std::size_t i = 0; i < found.size(); ++i) {
    sx += position[i], sy += found[i], sxx += position[i] * position[i];
    sxy += position[i] * found[i];
  }
  const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
  const double intercept = (sy - slope * sx) / n;
  double squares = 0;
  for (std::size_t i = 0; i < found.size(); ++i) {
    const double miss = found[i] - (intercept + slope * position[i]);
    squares += miss * miss;
    if (i > 0) {
      smoothness.largestStep = std::max(smoothness.largestStep, std::abs(found[i] - found[i - 1]));
    }
  }
  smoothness.rmsPixels = std::sqrt(squares / n);
  return smoothness;
}

}  // namespace veldot::bench
