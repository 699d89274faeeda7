#include "view_rotation.h"

#include <cmath>
#include <numbers>

namespace veldot::depth {

namespace {

Matrix3 multiply(const Matrix3& a, const Matrix3& b) {
  Matrix3 product{};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      for (int k = 0; k < 3; ++k) product[row][column] += a[row][k] * b[k][column];
    }
  }
  return product;
}

// Cosine and sine of an angle in degrees, exact at multiples of 90 so that square-on views of
// axis-aligned models stay exactly square-on.
std::array<double, 2> cosSin(double degrees) {
  const double turns = std::remainder(degrees, 360.0);
  if (turns == 0) return {1, 0};
  if (turns == 90) return {0, 1};
  if (turns == -90) return {0, -1};
  if (turns == 180 || turns == -180) return {-1, 0};
  const double radians = turns * std::numbers::pi / 180;
  return {std::cos(radians), std::sin(radians)};
}

}  // namespace

Matrix3 viewRotation(double degreesX, double degreesY, double degreesZ) {
  const auto [cx, sx] = cosSin(degreesX);
  const auto [cy, sy] = cosSin(degreesY);
  const auto [cz, sz] = cosSin(degreesZ);
  const Matrix3 aboutX{{{1, 0, 0}, {0, cx, -sx}, {0, sx, cx}}};
  const Matrix3 aboutY{{{cy, 0, sy}, {0, 1, 0}, {-sy, 0, cy}}};
  const Matrix3 aboutZ{{{cz, -sz, 0}, {sz, cz, 0}, {0, 0, 1}}};
  return multiply(aboutZ, multiply(aboutY, aboutX));
}

}  // namespace veldot::depth
