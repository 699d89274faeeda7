// The command's random dots against what plain random dots are: on a picture that is all far
// plane, measured step by step here (not by the measuring tool), and their colours' shares.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "veldot_host.h"

namespace {

using veldot::host::Image;
using veldot::host::Picture;
using veldot::host::Rgba16;
using veldot::host::StereogramOptions;

// Each pixel's grey, 0 to 1.
std::vector<std::vector<double>> greys(const Picture& picture) {
  // Indexed [y][x], one inner vector per row. Only the low byte of each pixel is read, so a
  // coloured dot would count by that one channel.
  std::vector<std::vector<double>> grey(
      static_cast<std::size_t>(picture.height),
      std::vector<double>(static_cast<std::size_t>(picture.width)));
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) grey[y][x] = (picture.at(x, y) & 0xFF) / 255.0;
  return grey;
}

struct Texture {
  double longRuns;      // share of pixels in a one-colour run of 8 or more, binarised at mid grey
  double contrastWave;  // standard deviation over columns of the columns' mean 9 x 9 contrast
  double blurred;       // standard deviation of the picture blurred by a Gaussian of sigma 2.5
};

// Needs rows of equal length, more than 32 columns and more than 16 rows: with fewer, the blurred
// figure has no pixels to average and divides by zero.
Texture textureOf(const std::vector<std::vector<double>>& g) {
  const int h = static_cast<int>(g.size()), w = static_cast<int>(g[0].size());
  Texture t{};
  long inRuns = 0;
  for (int y = 0; y < h; ++y) {
    int start = 0;
    // x runs one past the last column so that the run touching the right edge is closed too;
    // testing x == w first keeps g[y][w] from being read.
    for (int x = 1; x <= w; ++x) {
      if (x == w || (g[y][x] >= 0.5) != (g[y][start] >= 0.5)) {
        // A long run counts by its pixels, not as one: a run of 9 adds 9, a run of 7 adds nothing.
        if (x - start >= 8) inRuns += x - start;
        start = x;
      }
    }
  }
  t.longRuns = static_cast<double>(inRuns) / (static_cast<double>(w) * h);
  std::vector<double> columnMeans;
  // Windows reach 4 pixels each way, so centres stay 4 away from every edge.
  for (int x = 4; x < w - 4; ++x) {
    double sum = 0;
    for (int y = 4; y < h - 4; ++y) {
      double s = 0, s2 = 0;
      for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx) {
          s += g[y + dy][x + dx];
          s2 += g[y + dy][x + dx] * g[y + dy][x + dx];
        }
      // Rounding can leave the variance of a one-colour window just below zero, and its square
      // root would be NaN.
      sum += std::sqrt(std::max(0.0, s2 / 81 - (s / 81) * (s / 81)));
    }
    columnMeans.push_back(sum / (h - 8));
  }
  // Averaging down each column first evens out the chance differences between windows; what is
  // left is contrast that depends on x.
  double mean = 0, var = 0;
  for (double m : columnMeans) mean += m / columnMeans.size();
  for (double m : columnMeans) var += (m - mean) * (m - mean) / columnMeans.size();
  t.contrastWave = std::sqrt(var);
  std::vector<double> kernel;
  // -i * i is minus i squared. The 17 weights reach 8 pixels, a little over 3 sigma.
  for (int i = -8; i <= 8; ++i) kernel.push_back(std::exp(-i * i / (2 * 2.5 * 2.5)));
  double total = 0;
  for (double k : kernel) total += k;
  // Weights summing to 1 keep the picture's mean unchanged.
  for (double& k : kernel) k /= total;
  // Starts as a copy because the pass along the rows leaves the 8 columns at either side
  // unblurred.
  std::vector<std::vector<double>> across(g);
  for (int y = 0; y < h; ++y)
    for (int x = 8; x < w - 8; ++x) {
      double s = 0;
      for (int i = -8; i <= 8; ++i) s += kernel[i + 8] * g[y][x + i];
      across[y][x] = s;
    }
  double bm = 0, b2 = 0;
  long n = 0;
  // The pass down the columns needs 8 rows above and below, and starting at column 16 keeps clear
  // of the unblurred sides.
  for (int y = 8; y < h - 8; ++y)
    for (int x = 16; x < w - 16; ++x) {
      double s = 0;
      for (int i = -8; i <= 8; ++i) s += kernel[i + 8] * across[y + i][x];
      bm += s;
      b2 += s * s;
      ++n;
    }
  bm /= n;
  t.blurred = std::sqrt(b2 / n - bm * bm);
  return t;
}

Image allFar(int width, int height) {
  Image depth(width, height);
  for (Rgba16& pixel : depth.pixels) pixel = Rgba16{0, 0, 0, 0xFFFF};
  return depth;
}

Picture render(const Image& depth, StereogramOptions options) {
  const auto plan =
      veldot::host::planStereogram(options, depth.width, depth.height, std::nullopt, "depth");
  return veldot::host::renderStereogram(plan, depth);
}

TEST(NoiseDots, AnAllFarPictureIsAsEvenAsIndependentRandomDots) {
  const Image depth = allFar(700, 300);
  // A fixed seed, and mt19937's sequence is set by the standard, so the reference is the same on
  // every run.
  std::mt19937 random(5);
  std::vector<std::vector<double>> plain(300, std::vector<double>(800));
  for (auto& row : plain)
    for (double& v : row) v = random() % 2;
  const Texture reference = textureOf(plain);
  for (const char* oversample : {"1", ""}) {  // "": the default, 8 at this width
    StereogramOptions options;
    if (*oversample != '\0') options.oversample = oversample;
    const Texture t = textureOf(greys(render(depth, options)));
    const std::string name = std::string("K=") + oversample;
    // Independent fair dots put about 9/256 = 0.035 of their pixels in such runs.
    EXPECT_LE(t.longRuns, 0.06) << name;
    EXPECT_LE(t.contrastWave, 0.002) << name;
    // Bounded on both sides: dots spread too evenly fail as well as blotchy ones.
    EXPECT_NEAR(t.blurred, reference.blurred, 0.1 * reference.blurred) << name;
  }
}

TEST(NoiseDots, ColoursComeAsOftenAsTheListSaysAndSeedsDrawOtherDots) {
  const Image depth = allFar(400, 200);
  for (const char* oversample : {"1", "8"}) {
    StereogramOptions options;
    options.oversample = oversample;
    options.dots = "black,black,white";
    const Picture picture = render(depth, options);
    double white = 0;
    // Summing greys rather than counting white pixels lets a blended pixel count by its share of
    // white.
    for (uint32_t pixel : picture.pixels) white += (pixel & 0xFF) / 255.0;
    EXPECT_NEAR(white / picture.pixels.size(), 1.0 / 3, 0.02) << oversample;

    options.seed = "0";
    EXPECT_EQ(render(depth, options).pixels, picture.pixels) << "seed 0 is the default";
    // 2^64 - 1, the largest 64-bit seed.
    options.seed = "18446744073709551615";
    const Picture other = render(depth, options);
    EXPECT_EQ(render(depth, options).pixels, other.pixels) << "a seed draws the same every time";
    int differing = 0;
    for (std::size_t i = 0; i < other.pixels.size(); ++i)
      differing += other.pixels[i] != picture.pixels[i];
    // Two independent draws with a third white differ in 2 x 1/3 x 2/3 = 4/9 of the pixels, so a
    // third leaves room for chance.
    EXPECT_GT(differing, static_cast<int>(other.pixels.size() / 3)) << oversample;
  }
}

}  // namespace
