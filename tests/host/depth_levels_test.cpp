/*
 * Turns one-row images into integer depth levels and compares them with literal expectations, both
 * plain and inverted.
 */
#include <gtest/gtest.h>

#include <vector>

#include "depth_levels.h"

namespace {

using veldot::host::Image;
using veldot::host::Rgba16;

Image row(const std::vector<Rgba16>& pixels) {
  Image image(static_cast<int>(pixels.size()), 1);
  image.pixels = pixels;
  return image;
}

Rgba16 grey(uint16_t v, uint16_t a = 65535) {
  return {v, v, v, a};
}

TEST(DepthLevels, CutsNearnessIntoEqualBandsFromFarToNear) {
  // Four levels make bands 16384 values wide, so 16383 and 16384 straddle the first edge.
  // Inverted, 16384 becomes 49151, one short of the top band, hence 2.
  const Image image = row({grey(0), grey(16383), grey(16384), grey(49152), grey(65535)});
  EXPECT_EQ(veldot::host::depthLevels(image, 4, false), (std::vector<int16_t>{0, 0, 1, 3, 3}));
  EXPECT_EQ(veldot::host::depthLevels(image, 4, true), (std::vector<int16_t>{3, 3, 2, 0, 0}));
  EXPECT_EQ(veldot::host::depthLevels(image, 1, false), (std::vector<int16_t>{0, 0, 0, 0, 0}));
}

TEST(DepthLevels, WeighsColourByLumaAndMakesTransparencyFar) {
  const Image image =
      row({Rgba16{65535, 0, 0, 65535}, Rgba16{0, 65535, 0, 65535}, Rgba16{0, 0, 65535, 65535},
           grey(65535, 0), grey(0, 0), grey(65535, 32768)});
  // Green is brightest, blue darkest; transparent pixels are far whether or not inverted.
  EXPECT_EQ(veldot::host::depthLevels(image, 10, false), (std::vector<int16_t>{2, 5, 1, 0, 0, 5}));
  // Inversion comes before alpha: the half-transparent white inverts to 0 and stays 0, where
  // scaling by alpha first would leave it mid-range.
  EXPECT_EQ(veldot::host::depthLevels(image, 10, true), (std::vector<int16_t>{7, 4, 8, 0, 0, 0}));
}

}  // namespace
