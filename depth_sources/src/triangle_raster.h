// Which pixels a triangle covers, exactly: vertices in fixed point, edge functions in 64-bit
// integers, pixel centres sampled, and the top-left rule for centres on an edge, so triangles
// that share an edge cover each pixel along it once, never twice and never not at all.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>

namespace veldot::depth {

// Fixed-point screen coordinates: 1/256 pixel. Pixel (px, py) spans [px, px + 1) x [py, py + 1)
// with its centre at (px + 1/2, py + 1/2); y grows downward.
inline constexpr int kSubpixelBits = 8;
inline constexpr int64_t kSubpixel = int64_t{1} << kSubpixelBits;
// The largest coordinate magnitude, in fixed point, the edge functions take without overflow
// (their products stay below 2^62).
inline constexpr int64_t kMaxFixedCoordinate = int64_t{1} << 29;

struct FixedPoint {
  int64_t x = 0;
  int64_t y = 0;
};

namespace raster_detail {

// Twice the signed area of a, b, p: positive when p lies to the right of a -> b as seen on
// screen (y down), which is the inside of a triangle wound that way.
inline int64_t edgeFunction(FixedPoint a, FixedPoint b, FixedPoint p) {
  return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// A top edge (horizontal, inside below) or a left edge (inside to its right) of a triangle wound
// with its inside where edgeFunction is positive. Centres exactly on such an edge are inside.
inline bool isTopLeft(FixedPoint a, FixedPoint b) {
  const int64_t dy = b.y - a.y;
  return dy < 0 || (dy == 0 && b.x > a.x);
}

// The smallest integer n with n * kSubpixel + kSubpixel / 2 >= v: the first pixel whose centre
// is at or after v.
inline int64_t firstCentreAtOrAfter(int64_t v) {
  const int64_t shifted = v - kSubpixel / 2;
  return shifted >= 0 ? (shifted + kSubpixel - 1) / kSubpixel : -((-shifted) / kSubpixel);
}

// The largest integer n with n * kSubpixel + kSubpixel / 2 <= v.
inline int64_t lastCentreAtOrBefore(int64_t v) {
  const int64_t shifted = v - kSubpixel / 2;
  return shifted >= 0 ? shifted / kSubpixel : -((-shifted + kSubpixel - 1) / kSubpixel);
}

}  // namespace raster_detail

// Calls visit(px, py, w0, w1, w2, area) for each pixel of columns 0..width-1 and rows
// rowBegin..rowEnd-1 whose centre the triangle v0 v1 v2 covers. w0, w1, w2 >= 0 are the centre's
// barycentric weights of v0, v1, v2 times area (w0 + w1 + w2 == area > 0). Triangles of zero area
// cover nothing. Coordinates must lie within +-kMaxFixedCoordinate.
template <typename Visit>
void rasteriseTriangle(FixedPoint v0, FixedPoint v1, FixedPoint v2, int width, int rowBegin,
                       int rowEnd, Visit&& visit) {
  using namespace raster_detail;
  // Rows first: in a band of the picture most triangles are elsewhere.
  const int64_t minY =
      std::max<int64_t>(firstCentreAtOrAfter(std::min({v0.y, v1.y, v2.y})), rowBegin);
  const int64_t maxY =
      std::min<int64_t>(lastCentreAtOrBefore(std::max({v0.y, v1.y, v2.y})), rowEnd - 1);
  if (minY > maxY) return;
  int64_t area = edgeFunction(v0, v1, v2);
  if (area == 0) return;
  // Wind every triangle the same way; the weights go back to their own vertices below.
  const bool swapped = area < 0;
  if (swapped) {
    std::swap(v1, v2);
    area = -area;
  }
  const int64_t minX = std::max<int64_t>(firstCentreAtOrAfter(std::min({v0.x, v1.x, v2.x})), 0);
  const int64_t maxX =
      std::min<int64_t>(lastCentreAtOrBefore(std::max({v0.x, v1.x, v2.x})), width - 1);
  if (minX > maxX) return;

  // Weight of each vertex: the edge function of the edge facing it. A centre on an edge that is
  // not top-left is outside: its weight is biased by -1 for the inside test only.
  const FixedPoint start{minX * kSubpixel + kSubpixel / 2, minY * kSubpixel + kSubpixel / 2};
  int64_t row0 = edgeFunction(v1, v2, start);
  int64_t row1 = edgeFunction(v2, v0, start);
  int64_t row2 = edgeFunction(v0, v1, start);
  const int64_t bias0 = isTopLeft(v1, v2) ? 0 : -1;
  const int64_t bias1 = isTopLeft(v2, v0) ? 0 : -1;
  const int64_t bias2 = isTopLeft(v0, v1) ? 0 : -1;
  const int64_t stepX0 = -(v2.y - v1.y) * kSubpixel, stepY0 = (v2.x - v1.x) * kSubpixel;
  const int64_t stepX1 = -(v0.y - v2.y) * kSubpixel, stepY1 = (v0.x - v2.x) * kSubpixel;
  const int64_t stepX2 = -(v1.y - v0.y) * kSubpixel, stepY2 = (v1.x - v0.x) * kSubpixel;

  for (int64_t py = minY; py <= maxY; ++py) {
    int64_t w0 = row0, w1 = row1, w2 = row2;
    for (int64_t px = minX; px <= maxX; ++px) {
      if (((w0 + bias0) | (w1 + bias1) | (w2 + bias2)) >= 0) {
        if (swapped) {
          visit(static_cast<int>(px), static_cast<int>(py), w0, w2, w1, area);
        } else {
          visit(static_cast<int>(px), static_cast<int>(py), w0, w1, w2, area);
        }
      }
      w0 += stepX0;
      w1 += stepX1;
      w2 += stepX2;
    }
    row0 += stepY0;
    row1 += stepY1;
    row2 += stepY2;
  }
}

}  // namespace veldot::depth
