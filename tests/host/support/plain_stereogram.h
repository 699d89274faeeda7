// A plain random-dot stereogram generator of the tests' own, written step by step from the
// textbook geometry, to stand for pictures other programs make: whole-pixel or oversampled (the
// pairs linked K times finer and every K fine pixels averaged into one grey, as anti-aliasing
// generators do), for wall-eyed or cross-eyed viewing.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "veldot_host.h"

namespace plain {

using Depth = std::function<double(int x, int y)>;  // nearness, 0 (far) to 1

struct Geometry {
  int farSeparation = 90;     // pixels between the far plane's pairs
  double depthOfField = 0.3;  // the nearest surface's separation is this much shorter (wall)
  bool cross = false;         // cross-eyed: nearer surfaces have longer separations
  int oversample = 1;         // fine pixels to a pixel
  unsigned seed = 11;
};

// The separation of a point of nearness z, in fine pixels.
inline int fineSeparation(const Geometry& g, double z) {
  // Cross-eyed viewing sees the wall-eyed picture of the inverted depth.
  const double wallNearness = g.cross ? 1 - z : z;
  const double far = g.cross ? g.farSeparation / (1 - g.depthOfField) : g.farSeparation;
  return static_cast<int>(std::lround(far * (1 - g.depthOfField * wallNearness) * g.oversample));
}

// depth's stereogram, width x height: in each row, pairs centred on each fine point are linked
// left to right through the chains already made; every fine pixel then takes the colour of the
// one it is linked to on its right or, at a chain's end, of a random dot a whole pixel wide.
inline veldot::host::Picture stereogram(int width, int height, const Depth& depth,
                                        const Geometry& g) {
  std::mt19937 random(g.seed);
  const int k = g.oversample;
  const int fineWidth = width * k;
  veldot::host::Picture picture(width, height);
  std::vector<int> same(static_cast<std::size_t>(fineWidth));
  std::vector<int> fine(static_cast<std::size_t>(fineWidth));
  std::vector<int> dots(static_cast<std::size_t>(width));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < fineWidth; ++x) same[x] = x;
    for (int x = 0; x < fineWidth; ++x) {
      const int separation = fineSeparation(g, depth(x / k, y));
      int left = x - separation / 2, right = left + separation;
      if (left < 0 || right >= fineWidth) continue;
      for (int j = same[left]; j != left && j != right; j = same[left]) {
        if (j < right) {
          left = j;
        } else {
          same[left] = right;
          left = right;
          right = j;
        }
      }
      same[left] = right;
    }
    for (int& dot : dots) dot = random() & 1 ? 255 : 0;
    for (int x = fineWidth - 1; x >= 0; --x) fine[x] = same[x] == x ? dots[x / k] : fine[same[x]];
    for (int x = 0; x < width; ++x) {
      int sum = 0;
      for (int i = 0; i < k; ++i) sum += fine[x * k + i];
      const auto grey = static_cast<uint32_t>((sum + k / 2) / k);
      picture.at(x, y) = veldot::host::rgb(grey, grey, grey);
    }
  }
  return picture;
}

// Spearman's rank correlation of a and b: ties share the mean of their ranks.
inline double rankCorrelation(const std::vector<double>& a, const std::vector<double>& b) {
  auto ranks = [](const std::vector<double>& values) {
    std::vector<std::size_t> order(values.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](std::size_t p, std::size_t q) { return values[p] < values[q]; });
    std::vector<double> rank(values.size());
    for (std::size_t i = 0; i < order.size();) {
      std::size_t j = i;
      while (j < order.size() && values[order[j]] == values[order[i]]) ++j;
      for (std::size_t t = i; t < j; ++t) rank[order[t]] = (i + j - 1) / 2.0;
      i = j;
    }
    return rank;
  };
  const std::vector<double> ra = ranks(a), rb = ranks(b);
  double n = static_cast<double>(a.size()), sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    sa += ra[i], sb += rb[i], saa += ra[i] * ra[i], sbb += rb[i] * rb[i], sab += ra[i] * rb[i];
  }
  return (n * sab - sa * sb) / std::sqrt((n * saa - sa * sa) * (n * sbb - sb * sb));
}

}  // namespace plain
