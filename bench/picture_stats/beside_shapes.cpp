/*
 * Tests whether the far plane next to shapes can be told from the far plane well away from them by
 * local texture alone, and how much of the key strip a renderer changed. The first measure sums
 * each 9 x 9 window from fields built once per picture, sorts the window into a beside or an away
 * group by its row's distances, and ranks the two groups by ROC AUC. The second compares two
 * pictures pixel by pixel and uses no windows.
 */
#include "beside_shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "window_fields.h"
#include "window_sums.h"

namespace veldot::bench {

namespace {

constexpr int kRadius = 4;  // the 9 x 9 window, as measureLeak's

bool rowHasRaised(const MadeWith& made, int y) {
  const auto row = made.raised.begin() + static_cast<std::ptrdiff_t>(y) * made.depthWidth;
  return std::find(row, row + made.depthWidth, 1) != row + made.depthWidth;
}

// Per picture column of row y, the distance in columns to the nearest raised pixel on the row
// (infinite on a row without one).
std::vector<double> distanceToRaised(const MadeWith& made, int y, int width) {
  constexpr double kNone = std::numeric_limits<double>::infinity();
  std::vector<double> distance(static_cast<std::size_t>(width), kNone);
  // Starting at minus infinity makes x - last infinite until a raised pixel is met. With a strip
  // of 40, a raised depth column 10 is picture column 50: column 53 gets 3 from this pass, column
  // 45 gets 5 from the one running back.
  double last = -kNone;
  for (int x = 0; x < width; ++x) {
    const int depthX = x - made.stripWidth;
    if (depthX >= 0 && depthX < made.depthWidth &&
        made.raised[static_cast<std::size_t>(y) * made.depthWidth + depthX]) {
      last = x;
    }
    distance[x] = x - last;
  }
  last = kNone;
  for (int x = width - 1; x >= 0; --x) {
    const int depthX = x - made.stripWidth;
    if (depthX >= 0 && depthX < made.depthWidth &&
        made.raised[static_cast<std::size_t>(y) * made.depthWidth + depthX]) {
      last = x;
    }
    distance[x] = std::min(distance[x], last - x);
  }
  return distance;
}

}  // namespace

BesideFigures measureBesideShapes(const host::Picture& picture, const MadeWith& made) {
  const int width = picture.width, height = picture.height;
  const WindowFields fields(picture, made);
  const double area = (2 * kRadius + 1) * (2 * kRadius + 1);
  const double strip = made.stripWidth;
  std::vector<std::pair<double, bool>> contrast, blend, sameness;
  BesideFigures figures;
  for (int y = kRadius; y < height - kRadius; ++y) {
    const bool shapeRow = rowHasRaised(made, y);
    const std::vector<double> distance = distanceToRaised(made, y, width);
    // The last column is left out as measureLeak leaves it: it has no right neighbour.
    for (int x = kRadius; x < width - kRadius - 1; ++x) {
      const int x0 = x - kRadius, y0 = y - kRadius, x1 = x + kRadius, y1 = y + kRadius;
      if (fields.raised.sum(x0, y0, x1, y1) != 0) continue;  // a raised pixel in the window
      const bool inStrip = x < made.stripWidth;
      // Strip pixels are grouped by their row alone, whatever their distance. With a strip of 40,
      // other pixels up to 60 columns away are beside and those over 120 are away, as is a whole
      // row without raised pixels, its distances being infinite.
      const bool beside = inStrip ? shapeRow : distance[x] <= 1.5 * strip;
      const bool away = inStrip ? !shapeRow : distance[x] > 3 * strip;
      if (!beside && !away) continue;  // between 1.5 and 3 strips: neither
      const double mean = fields.luma.sum(x0, y0, x1, y1) / area;
      // Rounding can take an even window's variance just below zero, and the square root would
      // then be NaN.
      const double variance =
          std::max(0.0, fields.squared.sum(x0, y0, x1, y1) / area - mean * mean);
      contrast.emplace_back(std::sqrt(variance), beside);
      blend.emplace_back(fields.blended.sum(x0, y0, x1, y1) / area, beside);
      sameness.emplace_back(fields.same.sum(x0, y0, x1, y1) / area, beside);
      ++(beside ? figures.besidePixels : figures.awayPixels);
    }
  }
  figures.contrast = rocAuc(std::move(contrast));
  figures.blended = rocAuc(std::move(blend));
  figures.sameness = rocAuc(std::move(sameness));
  return figures;
}

double keyStripRewriteShare(const host::Picture& picture, const host::Picture& farPicture,
                            const MadeWith& made) {
  long long pixels = 0, rewritten = 0;
  const int strip = std::min(made.stripWidth, picture.width);
  for (int y = 0; y < std::min(picture.height, made.depthHeight); ++y) {
    if (!rowHasRaised(made, y)) continue;
    for (int x = 0; x < strip; ++x) {
      ++pixels;
      // The mask compares only the low 24 bits, so a difference in the top byte is not a rewrite.
      rewritten += (picture.at(x, y) & 0xFFFFFF) != (farPicture.at(x, y) & 0xFFFFFF);
    }
  }
  return pixels ? static_cast<double>(rewritten) / pixels : 0;
}

}  // namespace veldot::bench
