#include "distance_transform.h"

#include <algorithm>
#include <limits>

namespace veldot::depth {

namespace {

// One-dimensional pass over n samples f (squared distances so far, or kFar): d[q] =
// min over p of (q - p)^2 + f[p], with virtual background samples (f = 0) at -1 and n. Parabolas
// whose f is kFar never form the envelope.
void envelopePass(const int64_t* f, int64_t* d, int n, std::vector<int>& sites,
                  std::vector<double>& bounds) {
  sites.assign(static_cast<std::size_t>(n) + 2, 0);
  bounds.assign(static_cast<std::size_t>(n) + 3, 0);
  auto value = [&](int p) -> int64_t { return (p < 0 || p >= n) ? 0 : f[p]; };
  auto intersection = [&](int p, int q) {
    // Where the parabolas of p < q meet.
    return (static_cast<double>(value(q) + int64_t{q} * q) -
            static_cast<double>(value(p) + int64_t{p} * p)) /
           (2.0 * (q - p));
  };
  int k = 0;
  sites[0] = -1;
  bounds[0] = -1e300;
  bounds[1] = 1e300;
  for (int q = 0; q <= n; ++q) {
    if (q < n && f[q] >= std::numeric_limits<int64_t>::max() / 4) continue;
    double s = intersection(sites[k], q);
    while (k > 0 && s <= bounds[k]) {
      --k;
      s = intersection(sites[k], q);
    }
    ++k;
    sites[k] = q;
    bounds[k] = s;
    bounds[k + 1] = 1e300;
  }
  int j = 0;
  for (int q = 0; q < n; ++q) {
    while (bounds[j + 1] < q) ++j;
    const int64_t dq = q - sites[j];
    d[q] = dq * dq + value(sites[j]);
  }
}

}  // namespace

std::vector<int64_t> squaredDistanceToBackground(const std::vector<uint8_t>& mask, int width,
                                                 int height) {
  constexpr int64_t kFar = std::numeric_limits<int64_t>::max() / 4;
  const std::size_t pixels = static_cast<std::size_t>(width) * height;
  std::vector<int64_t> distance(pixels);
  std::vector<int> sites;
  std::vector<double> bounds;
  // Columns first: each pixel's distance to the nearest background pixel in its column.
  std::vector<int64_t> column(height), columnOut(height);
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      column[y] = mask[static_cast<std::size_t>(y) * width + x] != 0 ? kFar : 0;
    }
    envelopePass(column.data(), columnOut.data(), height, sites, bounds);
    for (int y = 0; y < height; ++y)
      distance[static_cast<std::size_t>(y) * width + x] = columnOut[y];
  }
  // Then rows over those.
  std::vector<int64_t> row(width);
  for (int y = 0; y < height; ++y) {
    int64_t* line = distance.data() + static_cast<std::size_t>(y) * width;
    std::copy(line, line + width, row.begin());
    envelopePass(row.data(), line, width, sites, bounds);
  }
  return distance;
}

}  // namespace veldot::depth
