// The fill rule: triangles tiling a region cover every pixel centre in it exactly once, whatever
// their winding and however their edges meet the centres, and drawn in bands of rows.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "triangle_raster.h"

namespace {

using veldot::depth::FixedPoint;
using veldot::depth::kSubpixel;
using veldot::depth::rasteriseTriangle;

struct Tiling {
  const char* name;
  int64_t cell;    // grid spacing, fixed point
  int64_t jitter;  // largest offset of a grid point, fixed point: at most cell / 5, so cells stay
                   // convex and either diagonal splits one into two triangles inside it
  int64_t step;    // offsets are multiples of this: kSubpixel / 2 puts many edges on centres
};

class TilingCoverage : public testing::TestWithParam<Tiling> {};

TEST_P(TilingCoverage, CoversEveryPixelOnce) {
  const Tiling tiling = GetParam();
  constexpr int kWidth = 61, kHeight = 47;
  std::mt19937 random(20261222);
  // A grid of points reaching past the picture on every side, each moved by a random offset,
  // each cell split along a random diagonal into two triangles of random winding.
  const int columns = static_cast<int>(kWidth * kSubpixel / tiling.cell) + 3;
  const int rows = static_cast<int>(kHeight * kSubpixel / tiling.cell) + 3;
  std::uniform_int_distribution<int64_t> offset(-tiling.jitter / tiling.step,
                                                tiling.jitter / tiling.step);
  std::vector<FixedPoint> grid;
  for (int r = 0; r <= rows; ++r) {
    for (int c = 0; c <= columns; ++c) {
      const bool border = r == 0 || c == 0 || r == rows || c == columns;
      grid.push_back({(c - 1) * tiling.cell + (border ? 0 : offset(random) * tiling.step),
                      (r - 1) * tiling.cell + (border ? 0 : offset(random) * tiling.step)});
    }
  }
  std::vector<int> covered(kWidth * kHeight, 0);
  int64_t badWeights = 0;
  auto draw = [&](FixedPoint a, FixedPoint b, FixedPoint c) {
    if (random() & 1) std::swap(b, c);
    // In two bands of rows, as the drawing threads split a picture.
    for (auto [rowBegin, rowEnd] : {std::pair{0, 20}, std::pair{20, kHeight}}) {
      rasteriseTriangle(a, b, c, kWidth, rowBegin, rowEnd,
                        [&](int x, int y, int64_t w0, int64_t w1, int64_t w2, int64_t area) {
                          ++covered[y * kWidth + x];
                          if (w0 < 0 || w1 < 0 || w2 < 0 || w0 + w1 + w2 != area) ++badWeights;
                          if (y < rowBegin || y >= rowEnd) ++badWeights;
                        });
    }
  };
  auto at = [&](int r, int c) { return grid[r * (columns + 1) + c]; };
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const FixedPoint p00 = at(r, c), p01 = at(r, c + 1), p10 = at(r + 1, c),
                       p11 = at(r + 1, c + 1);
      if (random() & 1) {
        draw(p00, p01, p11);
        draw(p00, p11, p10);
      } else {
        draw(p00, p01, p10);
        draw(p01, p11, p10);
      }
    }
  }
  EXPECT_EQ(badWeights, 0);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      ASSERT_EQ(covered[y * kWidth + x], 1) << "pixel " << x << ", " << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tilings, TilingCoverage,
    testing::Values(Tiling{"FineOffsets", 5 * kSubpixel, kSubpixel, 1},
                    Tiling{"EdgesThroughCentres", 5 * kSubpixel, kSubpixel, kSubpixel / 2},
                    Tiling{"AxisAlignedOnCentres", 3 * kSubpixel + kSubpixel / 2, 0, 1},
                    Tiling{"Slivers", kSubpixel / 3, kSubpixel / 16, 1}),
    [](const testing::TestParamInfo<Tiling>& info) { return std::string(info.param.name); });

TEST(TriangleRaster, ZeroAreaAndOffPictureTrianglesCoverNothing) {
  int covered = 0;
  auto count = [&](int, int, int64_t, int64_t, int64_t, int64_t) { ++covered; };
  // A line through centres, a point, and a triangle wholly left of the picture.
  rasteriseTriangle({128, 128}, {1280, 128}, {2560, 128}, 20, 0, 20, count);
  rasteriseTriangle({500, 500}, {500, 500}, {500, 500}, 20, 0, 20, count);
  rasteriseTriangle({-5000, 0}, {-100, 0}, {-100, 5000}, 20, 0, 20, count);
  EXPECT_EQ(covered, 0);
}

}  // namespace
