// The two tools every window statistic of the picture statistics is built from: sums over
// rectangles in constant time, and the ROC AUC between two groups of scores.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace veldot::bench {

// Summed-area table of a per-pixel value, one row and column of zeros in front.
class AreaSums {
 public:
  AreaSums(int width, int height)
      : width_(width + 1), sums_(static_cast<std::size_t>(width + 1) * (height + 1), 0) {}
  void fill(const std::vector<double>& values, int width, int height) {
    for (int y = 0; y < height; ++y) {
      double row = 0;
      for (int x = 0; x < width; ++x) {
        row += values[static_cast<std::size_t>(y) * width + x];
        at(x + 1, y + 1) = at(x + 1, y) + row;
      }
    }
  }
  // The sum over columns x0..x1 and rows y0..y1, inclusive.
  double sum(int x0, int y0, int x1, int y1) const {
    return at(x1 + 1, y1 + 1) - at(x0, y1 + 1) - at(x1 + 1, y0) + at(x0, y0);
  }

 private:
  double& at(int x, int y) { return sums_[static_cast<std::size_t>(y) * width_ + x]; }
  double at(int x, int y) const { return sums_[static_cast<std::size_t>(y) * width_ + x]; }
  int width_;
  std::vector<double> sums_;
};

// P(a score of the marked group > a score of the other) + half the ties: the Mann-Whitney
// statistic, 0.5 when either group is empty. Each score is paired with whether it is marked.
double rocAuc(std::vector<std::pair<double, bool>> scores);

}  // namespace veldot::bench
