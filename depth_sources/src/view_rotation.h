// The rotation a ModelView asks for, as a matrix: about x, then y, then z, each counter-clockwise
// looking from the positive axis toward the origin.
#pragma once

#include <array>

namespace veldot::depth {

using Matrix3 = std::array<std::array<double, 3>, 3>;
using Vector3 = std::array<double, 3>;

// Rz(z) * Ry(y) * Rx(x), angles in degrees.
Matrix3 viewRotation(double degreesX, double degreesY, double degreesZ);

inline Vector3 applied(const Matrix3& m, const Vector3& v) {
  return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2],
          m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
          m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

}  // namespace veldot::depth
