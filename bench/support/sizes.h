// The window sizes and the key strip the cases are measured at.
#pragma once

#include <cstdint>
#include <string>

namespace bench {

struct Size {
  int16_t width;
  int16_t height;
  std::string name() const { return std::to_string(width) + "x" + std::to_string(height); }
};

// The renderers' sizes; the row arrays hold 32767 columns.
inline constexpr Size kRenderSizes[] = {{1500, 1000}, {3000, 2000}, {12000, 4000}};
// The command's sizes, each step measured on its own and the whole process.
inline constexpr Size kCommandSizes[] = {{1500, 1000}, {3000, 2000}, {6000, 4000}};
// Sizes at which only the whole process is measured: a large picture, for the time per pixel as
// pictures grow, and a tall one, for the memory; held whole, either would take gigabytes.
inline constexpr Size kLargeCommandSizes[] = {{12000, 8000}};
inline constexpr Size kTallCommandSizes[] = {{4000, 30000}};

// The key strip of every renderer case: wide enough for 64 levels in every renderer.
inline constexpr int16_t kStripWidth = 128;

}  // namespace bench
