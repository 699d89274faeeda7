// The rotation order and sense: about x, then y, then z, counter-clockwise looking from the
// positive axis toward the origin.
#include <gtest/gtest.h>

#include "view_rotation.h"

namespace {

using veldot::depth::applied;
using veldot::depth::Vector3;
using veldot::depth::viewRotation;

struct Turn {
  const char* name;
  double x, y, z;
  Vector3 from, to;
};

class ViewRotation : public testing::TestWithParam<Turn> {};

TEST_P(ViewRotation, MovesThePointWhereTheOrderSays) {
  const Turn turn = GetParam();
  const Vector3 moved = applied(viewRotation(turn.x, turn.y, turn.z), turn.from);
  for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(moved[axis], turn.to[axis], 1e-12) << axis;
}

INSTANTIATE_TEST_SUITE_P(
    Turns, ViewRotation,
    testing::Values(
        // Each axis alone: a quarter turn carries the next axis into the one after it.
        Turn{"XTurnsYToZ", 90, 0, 0, {0, 1, 0}, {0, 0, 1}},
        Turn{"YTurnsZToX", 0, 90, 0, {0, 0, 1}, {1, 0, 0}},
        Turn{"ZTurnsXToY", 0, 0, 90, {1, 0, 0}, {0, 1, 0}},
        // x first: the front point goes down, and y then leaves it there. Rotating y first would
        // carry it to +x instead.
        Turn{"XBeforeY", 90, 90, 0, {0, 0, 1}, {0, -1, 0}},
        // y before z: the front point goes to +x, then z carries it to +y.
        Turn{"YBeforeZ", 0, 90, 90, {0, 0, 1}, {0, 1, 0}},
        Turn{"HalfTurnOfY", 0, 180, 0, {1, 2, 3}, {-1, 2, -3}},
        Turn{"NegativeAndFullTurns", -90, 360, 0, {0, 0, 1}, {0, 1, 0}}),
    [](const testing::TestParamInfo<Turn>& info) { return std::string(info.param.name); });

}  // namespace
