// Known pixels of models seen from known views: fitting, the front face flat at the top, the
// sphere's analytic profile, rotation, base and perspective.
#include <gtest/gtest.h>

#include <cmath>

#include "support/test_models.h"
#include "veldot_depth_sources.h"

namespace {

using depth_test::cube;
using veldot::depth::depthFromMesh;
using veldot::depth::DepthMap;
using veldot::depth::ModelView;

ModelView viewOf(int width, int height) {
  ModelView view;
  view.width = width;
  view.height = height;
  return view;
}

TEST(ModelView, CubeFrontFaceFillsTheFittedSquareAtTheTop) {
  // 200 x 120: margin 6, so the cube's 2 x 2 outline is scaled by 54 to 108 pixels high, centred:
  // x 46..154, y 6..114, every pixel centre inside it on the front face.
  const DepthMap map = depthFromMesh(cube(), "cube", viewOf(200, 120));
  ASSERT_EQ(map.width, 200);
  ASSERT_EQ(map.height, 120);
  for (int y = 0; y < 120; ++y) {
    for (int x = 0; x < 200; ++x) {
      const bool inside = x >= 46 && x < 154 && y >= 6 && y < 114;
      ASSERT_EQ(map.at(x, y), inside ? 65535 : 0) << x << ", " << y;
    }
  }
}

// Turned 45 degrees about y, the cube shows two faces meeting in its nearest edge at the centre
// column; its side edges, halfway back, are at the silhouette. Nearness falls linearly with the
// distance from the centre column, from 65535 to halfway between base and 65535.
class TurnedCube : public testing::TestWithParam<int> {};

TEST_P(TurnedCube, ProfileFallsLinearlyFromTheNearEdgeTowardBase) {
  ModelView view = viewOf(200, 120);
  view.rotateY = 45;
  view.base = static_cast<uint16_t>(GetParam());
  const DepthMap map = depthFromMesh(cube(), "cube", view);
  const double halfWidth = std::sqrt(2.0) * 54;  // height-limited scale, as above
  for (int y : {10, 60, 110}) {
    for (int x = 0; x < 200; ++x) {
      const double fromCentre = std::abs(x + 0.5 - 100) / halfWidth;
      if (fromCentre >= 1 - 1 / halfWidth) {
        if (fromCentre > 1 + 1 / halfWidth) {
          ASSERT_EQ(map.at(x, y), 0) << x;
        }
        continue;
      }
      const double expected = view.base + (1 - fromCentre / 2) * (65535.0 - view.base);
      ASSERT_NEAR(map.at(x, y), expected, 2.0) << x << ", " << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Bases, TurnedCube, testing::Values(0, 8192, 40000, 65535));

TEST(ModelView, SphereMatchesItsAnalyticProfile) {
  // 400 x 400: margin 20, radius 180 pixels about the centre. Nearness is linear in z from base
  // at the back (-1) to 65535 at the front (+1): 28671.5 steps to the radius.
  constexpr int kBands = 256;
  const ModelView view = viewOf(400, 400);
  const DepthMap map = depthFromMesh(depth_test::sphere(kBands), "sphere", view);
  const double stepsPerRadius = (65535.0 - view.base) / 2;
  // The facets lie inside the sphere, by at most the sag of a quad's diagonal, 1 - cos(sqrt(2) *
  // pi / (2 * bands)) of the radius, which seen along z is that over z. A step more for rounding
  // and the vertices' 1/256-pixel grid.
  const double sag =
      stepsPerRadius * (1 - std::cos(std::sqrt(2.0) * std::acos(-1.0) / (2 * kBands)));
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 400; ++x) {
      const double rho = std::hypot(x + 0.5 - 200, y + 0.5 - 200) / 180;
      if (rho > 1.01) {
        ASSERT_EQ(map.at(x, y), 0) << x << ", " << y;
      } else if (rho < 0.95) {
        const double z = std::sqrt(1 - rho * rho);
        const double expected = view.base + (z + 1) * stepsPerRadius;
        ASSERT_LE(map.at(x, y) - expected, 1.0) << x << ", " << y;
        ASSERT_LE(expected - map.at(x, y), 1.0 + sag / z) << x << ", " << y;
      }
    }
  }
}

TEST(ModelView, RotationTurnsAboutXBeforeY) {
  // The tetrahedron's apex points at the viewer: it is the nearest point, at the centre. Turned
  // 90 about x it points down, and y then spins it in place: the lowest drawn row is the apex's,
  // at the centre column. Turned about y first it would point right.
  const depth_test::Written obj =
      depth_test::write(depth_test::tetrahedron(), depth_test::Format::Obj, "tetrahedron");
  const DepthMap front = veldot::depth::depthFromModel(obj.bytes, obj.name, viewOf(101, 101));
  EXPECT_EQ(front.at(50, 50), 65535);

  ModelView turned = viewOf(101, 101);
  turned.rotateX = 90;
  turned.rotateY = 90;
  const DepthMap map = veldot::depth::depthFromModel(obj.bytes, obj.name, turned);
  int lowestRow = -1, lowestLeft = 0, lowestRight = 0;
  for (int y = 0; y < 101; ++y) {
    for (int x = 0; x < 101; ++x) {
      if (map.at(x, y) == 0) continue;
      if (y != lowestRow) lowestRow = y, lowestLeft = x;
      lowestRight = x;
    }
  }
  // Margin 5, scale 45.5: the apex is at (50.5, 96), and the last centre above it inside the
  // outline is pixel 50's of row 95.
  EXPECT_EQ(lowestRow, 95);
  EXPECT_LE(lowestLeft, 50);
  EXPECT_GE(lowestRight, 50);
  EXPECT_LE(lowestRight - lowestLeft, 4);
}

// Seen in perspective, depth along a plane is not linear on the picture but its reciprocal is:
// 1 / w, w the distance from the camera plane, is affine in screen x across each face.
TEST(ModelView, PerspectiveInterpolatesTheReciprocalOfDistance) {
  ModelView view = viewOf(200, 200);
  view.rotateY = 45;
  view.perspectiveDegrees = 90;
  const DepthMap map = depthFromMesh(cube(), "cube", view);
  // The camera stands r / sin(45) from the centre, r = sqrt(3) the cube's bounding radius; the
  // nearest edge is sqrt(2) in front of the centre, the farthest sqrt(2) behind.
  const double camera = std::sqrt(3.0) / std::sin(std::acos(-1.0) / 4);
  const double nearW = camera - std::sqrt(2.0), farW = camera + std::sqrt(2.0);
  auto reciprocal = [&](int x) {
    const double t = (map.at(x, 100) - view.base) / (65535.0 - view.base);
    return 1 / (farW - t * (farW - nearW));
  };
  int right = 100;
  while (right + 1 < 200 && map.at(right + 1, 100) != 0) ++right;
  ASSERT_GT(right, 150);
  const int first = 102, last = right - 2;
  double worst = 0;
  for (int x = first; x <= last; ++x) {
    const double affine = reciprocal(first) + (reciprocal(last) - reciprocal(first)) * (x - first) /
                                                  static_cast<double>(last - first);
    worst = std::max(worst, std::abs(reciprocal(x) - affine));
    // Mirror images about the centre column.
    ASSERT_NEAR(map.at(x, 100), map.at(199 - x, 100), 2) << x;
  }
  // Interpolating w itself would miss by about 0.1 halfway.
  EXPECT_LT(worst, 1e-3);
  // The line reaches the nearest edge, on the picture's centre line (pixel 99.5), at 1 / nearW:
  // the nearest point is the top of the range.
  const double atEdge = reciprocal(first) + (reciprocal(last) - reciprocal(first)) *
                                                (99.5 - first) / static_cast<double>(last - first);
  EXPECT_NEAR(atEdge, 1 / nearW, 1e-3);
}

}  // namespace
