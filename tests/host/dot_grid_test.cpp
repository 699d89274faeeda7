// Dots larger than a pixel and depth maps fitted to a print: the enlargement is exact and the
// resampling follows the surface it samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "veldot_host.h"

namespace {

using veldot::host::Image;
using veldot::host::Picture;
using veldot::host::Rgba16;

// Every aligned dot x dot block of picture is one colour.
bool dotsAreWhole(const Picture& picture, int dot) {
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (picture.at(x, y) != picture.at(x / dot * dot, y / dot * dot)) return false;
    }
  }
  return true;
}

TEST(DotGrid, DotsOfThreePixelsAreExactlyThreeByThree) {
  const Image scene = veldot::host::demoScene();
  for (const char* oversample : {"1", "4"}) {
    SCOPED_TRACE(oversample);
    veldot::host::StereogramOptions options;
    options.dotSize = "3";
    options.oversample = oversample;
    const veldot::host::StereogramPlan plan = veldot::host::planStereogram(
        options, scene.width, scene.height, std::nullopt, "the demo scene");
    const Picture picture = veldot::host::renderStereogram(plan, scene);
    EXPECT_EQ(picture.width, 3 * plan.gridWidth());
    EXPECT_EQ(picture.height, 3 * plan.gridHeight());
    EXPECT_TRUE(dotsAreWhole(picture, 3));
    // The dots are the grid's own picture, each pixel a block: the grid rendered alone, from
    // the depth map resampled to it, enlarges to the same.
    veldot::host::ImageRows sceneRows(scene);
    veldot::host::ResampledDepthRows gridDepth(sceneRows, plan.depthWidth, plan.depthHeight);
    veldot::host::StereogramPlan gridPlan = plan;
    gridPlan.dotSize = 1;
    gridPlan.sourceWidth = plan.depthWidth;
    gridPlan.sourceHeight = plan.depthHeight;
    const Picture grid =
        veldot::host::renderStereogram(gridPlan, veldot::host::wholeImage(gridDepth));
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        ASSERT_EQ(picture.at(x, y), grid.at(x / 3, y / 3)) << x << "," << y;
      }
    }
  }
}

TEST(DotGrid, ResamplingARampGivesTheRamp) {
  // A horizontal and a vertical ramp, linear in both: bilinear resampling at any size gives the
  // ramp's own value at each output pixel's centre.
  const int width = 50;
  const int height = 30;
  Image ramp(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      ramp.at(x, y) =
          Rgba16{static_cast<uint16_t>(x * 1000), static_cast<uint16_t>(y * 2000), 0, 0xFFFF};
    }
  }
  const std::pair<int, int> sizes[] = {{50, 30}, {125, 61}, {17, 9}, {1, 1}};
  for (const auto& [outWidth, outHeight] : sizes) {
    SCOPED_TRACE(std::to_string(outWidth) + "x" + std::to_string(outHeight));
    veldot::host::ImageRows rows(ramp);
    veldot::host::ResampledDepthRows resampled(rows, outWidth, outHeight);
    // Read in uneven pieces: the rows come out the same however they are asked for.
    Image out(outWidth, outHeight);
    for (int y = 0; y < outHeight;) {
      const int count = std::min(1 + y % 3, outHeight - y);
      resampled.read(&out.at(0, y), count);
      y += count;
    }
    for (int y = 0; y < outHeight; ++y) {
      for (int x = 0; x < outWidth; ++x) {
        const double sx = std::clamp((x + 0.5) * width / outWidth - 0.5, 0.0, width - 1.0);
        const double sy = std::clamp((y + 0.5) * height / outHeight - 0.5, 0.0, height - 1.0);
        ASSERT_NEAR(out.at(x, y).r, sx * 1000, 1.5) << x << "," << y;
        ASSERT_NEAR(out.at(x, y).g, sy * 2000, 1.5) << x << "," << y;
        ASSERT_EQ(out.at(x, y).a, 0xFFFF);
      }
    }
  }
}

TEST(DotGrid, EnlargingRepeatsEveryPixelAsABlock) {
  Picture small(3, 2);
  for (std::size_t i = 0; i < small.pixels.size(); ++i)
    small.pixels[i] = static_cast<uint32_t>(i + 1);
  veldot::host::PictureCollector out;
  veldot::host::EnlargedRows enlarged(out, 4);
  enlarged.begin(3, 2);
  enlarged.write(small.pixels.data(), 1);
  enlarged.write(small.pixels.data() + 3, 1);
  const Picture& big = out.picture();
  ASSERT_EQ(big.width, 12);
  ASSERT_EQ(big.height, 8);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 12; ++x) ASSERT_EQ(big.at(x, y), small.at(x / 4, y / 4));
  }
}

}  // namespace
