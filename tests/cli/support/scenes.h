// Small pictures the end-to-end tests render, made in code.
#pragma once

#include "veldot_host.h"

namespace scene {

// The raised-square depth map: 100 x 30, black (far) with a white square (nearest) over
// columns 25..84 and rows 8..21.
inline constexpr int kWidth = 100;
inline constexpr int kHeight = 30;
inline constexpr int kSquareLeft = 25;
inline constexpr int kSquareRight = 85;  // one past the last column
inline constexpr int kSquareTop = 8;
inline constexpr int kSquareBottom = 22;

inline bool inSquare(int x, int y) {
  return x >= kSquareLeft && x < kSquareRight && y >= kSquareTop && y < kSquareBottom;
}

// far and near are the square's surroundings and the square.
inline veldot::host::Picture raisedSquare(uint32_t far = 0, uint32_t near = 0xFFFFFF) {
  veldot::host::Picture picture(kWidth, kHeight, far);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (inSquare(x, y)) picture.at(x, y) = near;
    }
  }
  return picture;
}

}  // namespace scene
