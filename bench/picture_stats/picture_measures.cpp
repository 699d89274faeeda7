/*
 * Measures how far a stereogram's raised shape shows in plain pixel statistics, and how much of
 * its depth a block matcher recovers. madeWith turns the plan and depth map into reference data:
 * intended separations, raised flags and visibility. measureLeak compares window statistics of
 * raised and far pixels through rocAuc, while decodePicture searches out a separation per pixel
 * and measureDecoding scores it against the reference. The picture must be the key strip followed
 * by the depth map's columns, since picture column x is looked up as depth column x - stripWidth.
 */
#include "picture_measures.h"
#include "window_fields.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "depth_levels.h"
#include "level_separation.h"
#include "oversampling.h"
#include "window_sums.h"

namespace veldot::bench {

namespace {

constexpr int kRadius = 4;  // the 9 x 9 window

double lumaOf(uint32_t colour) {
  return 0.299 * host::redOf(colour) + 0.587 * host::greenOf(colour) + 0.114 * host::blueOf(colour);
}

}  // namespace

double rocAuc(std::vector<std::pair<double, bool>> scores) {
  std::sort(scores.begin(), scores.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  double raisedRanks = 0;
  long long raised = 0;
  for (std::size_t i = 0; i < scores.size();) {
    std::size_t j = i;
    while (j < scores.size() && scores[j].first == scores[i].first) ++j;
    // Tied scores share the mean of their ranks, so their order after the sort can't matter: i =
    // 1, j = 3 covers ranks 2 and 3 and gives 2.5.
    const double rank = (static_cast<double>(i) + static_cast<double>(j) + 1) / 2;  // 1-based
    for (std::size_t k = i; k < j; ++k) {
      if (scores[k].second) raisedRanks += rank, ++raised;
    }
    i = j;
  }
  const auto far = static_cast<long long>(scores.size()) - raised;
  if (raised == 0 || far == 0) return 0.5;
  return (raisedRanks - static_cast<double>(raised) * (raised + 1) / 2) /
         (static_cast<double>(raised) * far);
}

// Whether both eyes see each depth pixel, from the intended separations alone: a pixel's images
// lie at left and left + separation, and a pixel to its right whose right image lies at or left
// of this one's (or one to its left whose left image lies at or right of it) is nearer and in
// the way.
std::vector<uint8_t> seenByBothEyes(const MadeWith& made, bool pairCentred) {
  std::vector<uint8_t> seen(made.separations.size(), 1);
  const int width = made.depthWidth;
  std::vector<double> left(static_cast<std::size_t>(width)), right(left.size());
  for (int y = 0; y < made.depthHeight; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      const double separation = made.separations[row + x];
      // Centred, a pixel at x = 10 with separation 20 has its images at 0 and 20, and x = 11 with
      // separation 16 at 3 and 19: the scan from the right finds 19 <= 20 and marks x = 10 hidden,
      // while x = 11 stays seen.
      left[x] = x - (pairCentred ? separation / 2 : separation);
      right[x] = left[x] + separation;
    }
    double leftmostRight = 1e300;
    for (int x = width - 1; x >= 0; --x) {
      // Tested before the pixel joins the minimum, or each pixel would hide itself, as equality
      // counts.
      if (leftmostRight <= right[x]) seen[row + x] = 0;
      leftmostRight = std::min(leftmostRight, right[x]);
    }
    double rightmostLeft = -1e300;
    for (int x = 0; x < width; ++x) {
      // With pairs ending at the pixel the right images rise with x, so only this scan can hide
      // anything.
      if (rightmostLeft >= left[x]) seen[row + x] = 0;
      rightmostLeft = std::max(rightmostLeft, left[x]);
    }
  }
  return seen;
}

// How plan makes its stereogram of depth, as the measures need it.
std::vector<int16_t> depthLevelsFor(const host::StereogramPlan& plan, const host::Image& depth) {
  return host::depthLevels(depth, plan.settings.levelCount, plan.invert);
}

MadeWith madeWith(const host::StereogramPlan& plan, const host::Image& depth) {
  MadeWith made;
  made.stripWidth = plan.settings.stripWidth;
  made.pairCentred = host::pairAnchorOf(plan.settings) == host::PairAnchor::kCentre;
  made.depthWidth = depth.width;
  made.depthHeight = depth.height;
  made.pureColours = plan.dots;
  // Separations come from the oversampled settings and are divided back to output pixels, so they
  // can be fractional: 151 at an oversample of 4 becomes 37.75.
  const host::RenderSettings wide = host::oversampledSettings(plan.settings, plan.oversample);
  const std::vector<int16_t> levels = host::depthLevels(depth, wide.levelCount, plan.invert);
  const std::vector<int16_t> plainLevels =
      host::depthLevels(depth, plan.settings.levelCount, plan.invert);
  for (std::size_t i = 0; i < levels.size(); ++i) {
    made.separations.push_back(static_cast<float>(host::separationOfLevel(wide, levels[i])) /
                               static_cast<float>(plan.oversample));
    // Raised: nearer than the far plane the picture is rendered with (the nearest level when
    // viewed cross-eyed, which renders the inverted depth).
    made.raised.push_back(plainLevels[i] > 0 ? 1 : 0);
  }
  // Last, as it reads the separations and depth size filled in above.
  made.seenByBoth = seenByBothEyes(made, made.pairCentred);
  return made;
}

LeakFigures measureLeak(const host::Picture& picture, const MadeWith& made) {
  const int width = picture.width, height = picture.height;
  const WindowFields fields(picture, made);
  std::vector<std::pair<double, bool>> contrast, blend, sameness;
  LeakFigures figures;
  double blendRaised = 0, blendFar = 0;
  const double area = (2 * kRadius + 1) * (2 * kRadius + 1);
  for (int y = kRadius; y < height - kRadius; ++y) {
    // Starts a radius past the key strip so that no window reaches into it, and stops one column
    // early so that each window pixel has the right neighbour that sameness compares it with.
    for (int x = made.stripWidth + kRadius; x < width - kRadius - 1; ++x) {
      const int x0 = x - kRadius, y0 = y - kRadius, x1 = x + kRadius, y1 = y + kRadius;
      const double raisedCount = fields.raised.sum(x0, y0, x1, y1);
      if (raisedCount != 0 && raisedCount != area) continue;  // near a depth edge
      const bool isRaised = raisedCount == area;
      const double mean = fields.luma.sum(x0, y0, x1, y1) / area;
      // Rounding can take a flat window's variance just below zero; the square root would then be
      // NaN and upset rocAuc's sort.
      const double variance =
          std::max(0.0, fields.squared.sum(x0, y0, x1, y1) / area - mean * mean);
      const double blendShare = fields.blended.sum(x0, y0, x1, y1) / area;
      contrast.emplace_back(std::sqrt(variance), isRaised);
      blend.emplace_back(blendShare, isRaised);
      sameness.emplace_back(fields.same.sum(x0, y0, x1, y1) / area, isRaised);
      if (isRaised) {
        ++figures.raisedPixels;
        // The centre pixel alone, so that overlapping windows don't count a pixel repeatedly.
        blendRaised += fields.blended.sum(x, y, x, y);
      } else {
        ++figures.farPixels;
        blendFar += fields.blended.sum(x, y, x, y);
      }
    }
  }
  figures.contrast = rocAuc(std::move(contrast));
  figures.blended = rocAuc(std::move(blend));
  figures.sameness = rocAuc(std::move(sameness));
  if (figures.raisedPixels) figures.blendedRaised = blendRaised / figures.raisedPixels;
  if (figures.farPixels) figures.blendedFar = blendFar / figures.farPixels;
  return figures;
}

DecodeFigures measureDecoding(const host::Picture& picture, const MadeWith& made) {
  return measureDecoding(decodePicture(picture, made), made);
}

// Tries each whole separation on the whole picture: first the luma difference of each pair, then
// its mean over a window, keeping the lowest per pixel. The test is strict and the separations
// fall, so among equal costs the larger separation wins. Key strip columns keep separation 0 and
// cost 1e300.
DecodedPicture decodePicture(const host::Picture& picture, const MadeWith& made) {
  const int width = picture.width, height = picture.height, strip = made.stripWidth;
  float nearest = static_cast<float>(strip), farthest = 0;
  for (float separation : made.separations) {
    nearest = std::min(nearest, separation);
    farthest = std::max(farthest, separation);
  }
  // The search reaches past the intended range so that false matches outside it can be found. With
  // a strip of 100 and separations from 60.5 to 80.2 it runs from 56 to 106.
  const int shortest = std::max(2, static_cast<int>(std::floor(nearest)) - 4);
  const int longest = static_cast<int>(std::ceil(farthest)) + std::max(4, strip / 4);
  std::vector<double> luma(picture.pixels.size());
  for (std::size_t i = 0; i < luma.size(); ++i) luma[i] = lumaOf(picture.pixels[i] & 0xFFFFFF);
  // Per output pixel: the best cost so far and its separation.
  const std::size_t count = picture.pixels.size();
  std::vector<double> bestCost(count, 1e300);
  std::vector<int> bestSeparation(count, 0);
  // And the best among the separations 2 or more pixels off the intended one.
  std::vector<double> rivalCost(count, 1e300);
  std::vector<int> rivalSeparation(count, 0);
  std::vector<double> difference(count), windowed(count);
  double chanceSum = 0;
  long long chanceCount = 0;
  constexpr int kHalfWidth = 3, kHalfHeight = 2;
  for (int separation = longest; separation >= shortest; --separation) {
    const int leftOffset = made.pairCentred ? separation / 2 : separation;
    // difference[i]: the pair of pixel x differs by this much; -1 where the pair leaves the row.
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const int left = x - leftOffset, right = left + separation;
        const std::size_t i = static_cast<std::size_t>(y) * width + x;
        if (left < 0 || right >= width) {
          difference[i] = -1;
          continue;
        }
        difference[i] = std::abs(luma[static_cast<std::size_t>(y) * width + left] -
                                 luma[static_cast<std::size_t>(y) * width + right]);
        chanceSum += difference[i];
        ++chanceCount;
      }
    }
    for (int y = 0; y < height; ++y) {
      for (int x = strip; x < width; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * width + x;
        // A pixel whose own pair leaves the row is not judged at this separation. Past this test
        // terms ends up at least 1, as the window includes the pixel itself.
        if (difference[i] < 0) {
          windowed[i] = -1;
          continue;
        }
        double sum = 0;
        int terms = 0;
        for (int dy = -kHalfHeight; dy <= kHalfHeight; ++dy) {
          const int row = y + dy;
          if (row < 0 || row >= height) continue;
          for (int dx = -kHalfWidth; dx <= kHalfWidth; ++dx) {
            const int column = x + dx;
            if (column < 0 || column >= width) continue;
            const double d = difference[static_cast<std::size_t>(row) * width + column];
            if (d >= 0) sum += d, ++terms;
          }
        }
        // A mean rather than a sum, so that windows cut short by a border or a missing pair
        // compare fairly with full ones.
        windowed[i] = sum / terms;
        if (windowed[i] < bestCost[i]) bestCost[i] = windowed[i], bestSeparation[i] = separation;
        const float intended =
            made.separations[static_cast<std::size_t>(y) * made.depthWidth + (x - strip)];
        // For an intended 61.5 the separations 60 to 63 are too close to be rivals; 59 and 64
        // qualify.
        if (std::abs(separation - intended) >= 2 && windowed[i] < rivalCost[i]) {
          rivalCost[i] = windowed[i], rivalSeparation[i] = separation;
        }
      }
    }
  }
  return DecodedPicture{width,
                        height,
                        std::move(bestSeparation),
                        std::move(bestCost),
                        std::move(rivalSeparation),
                        std::move(rivalCost),
                        chanceCount ? chanceSum / chanceCount : 1};
}

// Pixels whose intended pair leaves the row, or that got no separation, are left out of the
// shares, so each divisor counts what was judged and not the picture's size.
DecodeFigures measureDecoding(const DecodedPicture& decoded, const MadeWith& made) {
  const int width = decoded.width, height = decoded.height, strip = made.stripWidth;
  const std::vector<int>& bestSeparation = decoded.separations;
  const std::vector<double>& bestCost = decoded.costs;
  const double chance = decoded.chance;
  DecodeFigures figures;
  long long visible = 0, visibleFaithful = 0;
  long long faithful = 0, echoes = 0, bandPixels = 0, bandFaithful = 0, restPixels = 0,
            restFaithful = 0;
  for (int y = 0; y < height; ++y) {
    bool rowRaised = false;
    for (int x = 0; x < made.depthWidth; ++x) {
      rowRaised = rowRaised || made.raised[static_cast<std::size_t>(y) * made.depthWidth + x];
    }
    for (int x = strip; x < width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * width + x;
      const float intended =
          made.separations[static_cast<std::size_t>(y) * made.depthWidth + (x - strip)];
      const int leftOffset =
          made.pairCentred ? static_cast<int>(intended) / 2 : static_cast<int>(std::ceil(intended));
      if (x - leftOffset < 0 || x - leftOffset + intended >= width - 1) continue;
      if (bestSeparation[i] == 0) continue;
      ++figures.pixels;
      const double miss = std::abs(bestSeparation[i] - intended);
      // For an intended 61.5, finds of 61 and 62 are right, 60 and 63 are neither right nor an
      // echo, and 64 is an echo if its cost is low enough.
      const bool right = miss <= 1;
      faithful += right;
      if (made.seenByBoth[static_cast<std::size_t>(y) * made.depthWidth + (x - strip)]) {
        ++visible;
        visibleFaithful += right;
      }
      if (miss >= 2 && bestCost[i] < 0.1 * chance) ++echoes;
      // Band and rest are compared over the same rows, those with something raised; other rows
      // count only in the figures above.
      if (!rowRaised) continue;
      if (x < strip + strip / 2) {
        ++bandPixels;
        bandFaithful += right;
      } else {
        ++restPixels;
        restFaithful += right;
      }
    }
  }
  if (figures.pixels) {
    figures.faithful = static_cast<double>(faithful) / figures.pixels;
    figures.echoes = static_cast<double>(echoes) / figures.pixels;
  }
  if (visible) figures.visibleFaithful = static_cast<double>(visibleFaithful) / visible;
  if (bandPixels) figures.leftBandFaithful = static_cast<double>(bandFaithful) / bandPixels;
  if (restPixels) figures.restFaithful = static_cast<double>(restFaithful) / restPixels;
  return figures;
}

}  // namespace veldot::bench
