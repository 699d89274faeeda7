/*
 * Turns a picture into one row-major array of luma and derives every texture figure from it, each
 * helper filling its own fields of the shared result. Helpers whose window or blur doesn't fit the
 * picture return early and leave their field at zero. The blur's taps and the random dots are also
 * offered to callers, so that other pictures can be blurred or compared on the same terms.
 */
#include "texture_measures.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "window_sums.h"

namespace veldot::bench {

namespace {

constexpr int kRadius = 4;  // the 9 x 9 window
constexpr double kBlurSigma = 2.5;

double unitLuma(uint32_t colour) {
  return (0.299 * host::redOf(colour) + 0.587 * host::greenOf(colour) +
          0.114 * host::blueOf(colour)) /
         255;
}

// An empty list gives 0 rather than a division by zero; deviation does the same.
double mean(const std::vector<double>& values) {
  double sum = 0;
  for (double v : values) sum += v;
  return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

// The population standard deviation: these describe one picture, not a sample of many.
double deviation(const std::vector<double>& values) {
  const double m = mean(values);
  double squares = 0;
  for (double v : values) squares += (v - m) * (v - m);
  return values.empty() ? 0 : std::sqrt(squares / static_cast<double>(values.size()));
}

// Splits each row into maximal one-colour runs, luma of exactly 0.5 counting as white. A long run
// counts with all its pixels: a 16-pixel row of 10 white and 6 black adds 10. Runs end with their
// row, and the picture must not be empty because the share divides by its area.
void measureRuns(const std::vector<double>& luma, int width, int height, TextureFigures& out) {
  long long inLongRuns = 0;
  for (int y = 0; y < height; ++y) {
    const double* row = &luma[static_cast<std::size_t>(y) * width];
    for (int x = 0; x < width;) {
      const bool white = row[x] >= 0.5;
      int end = x + 1;
      while (end < width && (row[end] >= 0.5) == white) ++end;
      const int run = end - x;
      if (run >= kLongRun) inLongRuns += run;
      out.longestRun = std::max(out.longestRun, run);
      x = end;
    }
  }
  out.longRunShare = static_cast<double>(inLongRuns) / (static_cast<double>(width) * height);
}

void measureContrastWave(const std::vector<double>& luma, int width, int height,
                         TextureFigures& out) {
  // At 8 pixels or fewer either way no 9 x 9 window is averaged, and contrastWave stays 0.
  if (width <= 2 * kRadius || height <= 2 * kRadius) return;
  std::vector<double> squared(luma.size());
  for (std::size_t i = 0; i < luma.size(); ++i) squared[i] = luma[i] * luma[i];
  AreaSums sums(width, height), squareSums(width, height);
  sums.fill(luma, width, height);
  squareSums.fill(squared, width, height);
  const double area = (2 * kRadius + 1) * (2 * kRadius + 1);
  std::vector<double> columnMeans;
  for (int x = kRadius; x < width - kRadius; ++x) {
    double column = 0;
    for (int y = kRadius; y < height - kRadius; ++y) {
      // Variance is the mean of the squares less the square of the mean, both read from area sums
      // so the cost doesn't grow with the window. The corners are inclusive, matching the 81
      // pixels in area.
      const double m = sums.sum(x - kRadius, y - kRadius, x + kRadius, y + kRadius) / area;
      const double m2 = squareSums.sum(x - kRadius, y - kRadius, x + kRadius, y + kRadius) / area;
      // In a flat window rounding can leave the difference slightly below zero, which would make
      // the root NaN and spoil the whole column.
      column += std::sqrt(std::max(0.0, m2 - m * m));
    }
    columnMeans.push_back(column / (height - 2 * kRadius));
  }
  out.contrastWave = deviation(columnMeans);
}

void measureBlur(const std::vector<double>& luma, int width, int height, TextureFigures& out) {
  const std::vector<double> taps = blurTaps();
  const int reach = static_cast<int>(taps.size()) - 1;
  if (width <= 2 * reach || height <= 2 * reach) return;
  // Separable: along the rows, then down the columns, both only where every tap is inside.
  std::vector<double> across(luma.size(), 0);
  // Every row is blurred, even those near the top and bottom, because the pass down the columns
  // reads up to reach rows beyond the ones it writes. The side margins of across stay 0 and are
  // never read, as both passes use the same range of x.
  for (int y = 0; y < height; ++y) {
    for (int x = reach; x < width - reach; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * width + x;
      double sum = taps[0] * luma[i];
      for (int d = 1; d <= reach; ++d) sum += taps[d] * (luma[i - d] + luma[i + d]);
      across[i] = sum;
    }
  }
  std::vector<double> blurred;
  blurred.reserve(static_cast<std::size_t>(width - 2 * reach) * (height - 2 * reach));
  for (int y = reach; y < height - reach; ++y) {
    for (int x = reach; x < width - reach; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * width + x;
      double sum = taps[0] * across[i];
      for (int d = 1; d <= reach; ++d) {
        sum += taps[d] * (across[i - static_cast<std::size_t>(d) * width] +
                          across[i + static_cast<std::size_t>(d) * width]);
      }
      blurred.push_back(sum);
    }
  }
  out.blurredDeviation = deviation(blurred);
}

void measureRowMeans(const std::vector<double>& luma, int width, int height, TextureFigures& out) {
  std::vector<double> rowMeans;
  for (int y = 0; y < height; ++y) {
    double sum = 0;
    for (int x = 0; x < width; ++x) sum += luma[static_cast<std::size_t>(y) * width + x];
    rowMeans.push_back(sum / width);
  }
  out.rowMeanDeviation = deviation(rowMeans);
  for (std::size_t y = 1; y < rowMeans.size(); ++y) {
    // Relies on rowMeanStep starting at 0; a picture of one row keeps that.
    out.rowMeanStep = std::max(out.rowMeanStep, std::abs(rowMeans[y] - rowMeans[y - 1]));
  }
}

}  // namespace

// With sigma 2.5 the reach is ceil(7.5) = 8, giving 9 taps.
std::vector<double> blurTaps() {
  // Three sigmas each side: what lies beyond weighs under 0.3% of the whole.
  const int reach = static_cast<int>(std::ceil(3 * kBlurSigma));
  std::vector<double> taps;
  double total = 0;
  for (int d = 0; d <= reach; ++d) {
    taps.push_back(std::exp(-0.5 * d * d / (kBlurSigma * kBlurSigma)));
    // Every tap but the centre is used on both sides, so it counts twice. After the division
    // taps[0] plus twice the rest is 1, and a flat grey comes through the blur unchanged.
    total += d == 0 ? taps.back() : 2 * taps.back();
  }
  for (double& tap : taps) tap /= total;
  return taps;
}

TextureFigures measureTexture(const host::Picture& picture) {
  const int width = picture.width, height = picture.height;
  std::vector<double> luma(picture.pixels.size());
  for (std::size_t i = 0; i < luma.size(); ++i) luma[i] = unitLuma(picture.pixels[i] & 0xFFFFFF);
  TextureFigures figures;
  // The helpers divide by the width and height, so an empty picture returns here with all figures
  // at zero.
  if (width <= 0 || height <= 0) return figures;
  measureRuns(luma, width, height, figures);
  measureContrastWave(luma, width, height, figures);
  measureBlur(luma, width, height, figures);
  measureRowMeans(luma, width, height, figures);
  return figures;
}

host::Picture randomDots(int width, int height, const std::vector<uint32_t>& colours,
                         uint64_t seed) {
  host::Picture dots(width, height);
  std::mt19937_64 random(seed);
  // Both bounds are inclusive, so colours needs at least one entry. The engine's sequence is fixed
  // by the standard but the distribution's is not: a seed repeats its picture only with the same
  // standard library.
  std::uniform_int_distribution<std::size_t> pick(0, colours.size() - 1);
  for (uint32_t& pixel : dots.pixels) pixel = colours[pick(random)];
  return dots;
}

}  // namespace veldot::bench
