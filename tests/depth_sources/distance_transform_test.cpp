// The distance transform against the plain definition on random masks of every density, from
// scattered pixels to solid fields, and on the masks' edge cases.
#include <gtest/gtest.h>

#include <random>

#include "distance_transform.h"
#include "support/plain_distance.h"

namespace {

using depth_test::plainSquaredDistance;
using veldot::depth::squaredDistanceToBackground;

struct MaskCase {
  int width, height;
  double density;  // chance a pixel is foreground
};

class DistanceTransform : public testing::TestWithParam<MaskCase> {};

TEST_P(DistanceTransform, MatchesTheDefinition) {
  const MaskCase shape = GetParam();
  std::mt19937 random(shape.width * 1000 + shape.height);
  std::bernoulli_distribution foreground(shape.density);
  for (int trial = 0; trial < 4; ++trial) {
    std::vector<uint8_t> mask(static_cast<std::size_t>(shape.width) * shape.height);
    for (auto& m : mask) m = foreground(random);
    const auto distance = squaredDistanceToBackground(mask, shape.width, shape.height);
    for (int y = 0; y < shape.height; ++y) {
      for (int x = 0; x < shape.width; ++x) {
        ASSERT_EQ(distance[y * shape.width + x],
                  plainSquaredDistance(mask, shape.width, shape.height, x, y))
            << x << ", " << y << " trial " << trial;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Masks, DistanceTransform,
                         testing::Values(MaskCase{1, 1, 1.0}, MaskCase{1, 9, 0.9},
                                         MaskCase{13, 1, 0.8}, MaskCase{17, 11, 0.5},
                                         MaskCase{23, 19, 0.97}, MaskCase{31, 29, 1.0},
                                         MaskCase{29, 31, 0.05}));

}  // namespace
