// reveal on pictures veldot did not make: stereograms drawn by a plain generator of the test's
// own (symmetric pairs, linked the textbook way) come back as depth that follows the true depth,
// as wide as they are, whatever surface covers most of them; and veldot's own ramp, which has no
// commonest surface, comes back without being told its strip width.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "depth_levels.h"
#include "support/depth_scenes.h"
#include "veldot_host.h"

namespace {

using veldot::host::Image;
using veldot::host::Picture;

using Depth = std::function<double(int x, int y)>;  // nearness, 0 (far) to 1

// A random-dot stereogram of depth, W x H, each row drawn alone: the separation of a point of
// nearness z is (1 - z / 3) x 180 / (2 - z / 3) (eyes 180 pixels apart, depth of field a third:
// 90 pixels for the far plane, 72 for the nearest), the pair centred on the point; pairs are
// linked left to right through the chains already made, then every pixel takes the colour of the
// pixel it is linked to on its right, or a random one.
Picture foreignStereogram(int width, int height, const Depth& depth) {
  std::mt19937 random(11);
  Picture picture(width, height);
  std::vector<int> same(static_cast<std::size_t>(width));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) same[x] = x;
    for (int x = 0; x < width; ++x) {
      const double z = depth(x, y) / 3;
      const int separation = static_cast<int>(std::lround((1 - z) * 180 / (2 - z)));
      int left = x - separation / 2, right = left + separation;
      if (left < 0 || right >= width) continue;
      for (int k = same[left]; k != left && k != right; k = same[left]) {
        if (k < right) {
          left = k;
        } else {
          same[left] = right;
          left = right;
          right = k;
        }
      }
      same[left] = right;
    }
    for (int x = width - 1; x >= 0; --x) {
      picture.at(x, y) = same[x] == x ? (random() & 1 ? 0xFFFFFFu : 0u) : picture.at(same[x], y);
    }
  }
  return picture;
}

Image imageOf(const Picture& picture) {
  Image image(picture.width, picture.height);
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
    const auto grey = static_cast<uint16_t>((picture.pixels[i] & 0xFF) * 257);
    image.pixels[i] = {grey, grey, grey, 0xFFFF};
  }
  return image;
}

// The correlation between the revealed grey and the true nearness, over the columns where
// every separation's pair lies inside the row.
double correlation(const Picture& revealed, const Depth& depth, int margin) {
  double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
  for (int y = 0; y < revealed.height; ++y) {
    for (int x = margin; x < revealed.width - margin; ++x) {
      const double a = revealed.at(x, y) & 0xFF, b = depth(x, y);
      n += 1, sx += a, sy += b, sxx += a * a, syy += b * b, sxy += a * b;
    }
  }
  return (n * sxy - sx * sy) / std::sqrt((n * sxx - sx * sx) * (n * syy - sy * sy));
}

struct ForeignCase {
  std::string name;
  Depth depth;
};

TEST(RevealAnyStereogram, FollowsTheTrueDepthOfAPictureItDidNotMake) {
  constexpr int kWidth = 480, kHeight = 160;
  auto sphere = [](int x, int y, double cx, double cy, double r) {
    const double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
    return d < r * r ? std::sqrt(1 - d / (r * r)) : 0.0;
  };
  const ForeignCase cases[] = {
      // The far plane covers most of the picture.
      {"sphere", [&](int x, int y) { return sphere(x, y, 240, 80, 60); }},
      // No surface covers more than a few rows.
      {"ramp", [](int, int y) { return y / (kHeight - 1.0); }},
      // A raised table covers most of it, a dome on top, the far plane only round the edges.
      {"table",
       [&](int x, int y) {
         const bool table = x >= 40 && x < 440 && y >= 16 && y < 144;
         return table ? 0.5 + 0.5 * sphere(x, y, 240, 80, 50) : 0.0;
       }},
  };
  for (const ForeignCase& c : cases) {
    const Picture stereogram = foreignStereogram(kWidth, kHeight, c.depth);
    const Picture revealed = veldot::host::revealDepth(imageOf(stereogram), {}, c.name);
    ASSERT_EQ(revealed.width, kWidth) << c.name << ": every column is kept";
    ASSERT_EQ(revealed.height, kHeight);
    // Pairs of the far plane reach 45 pixels either side; the window a few pixels more.
    EXPECT_GE(correlation(revealed, c.depth, 54), 0.95) << c.name;
  }
}

TEST(RevealAnyStereogram, APictureWithoutRepeatsIsRefused) {
  Image noise(200, 40);
  std::mt19937 random(3);
  for (auto& pixel : noise.pixels) pixel.r = pixel.g = pixel.b = random() & 1 ? 0xFFFF : 0;
  try {
    veldot::host::revealDepth(noise, {}, "noise.png");
    FAIL() << "revealed noise";
  } catch (const veldot::host::Error& error) {
    EXPECT_EQ(error.kind(), veldot::host::ErrorKind::kInput);
    EXPECT_NE(std::string(error.what()).find("noise.png repeats nowhere"), std::string::npos);
  }
}

TEST(RevealAnyStereogram, VeldotsRampComesBackWithoutItsStripWidth) {
  // A ramp has no commonest surface: the far plane is its top rows only.
  const Image ramp = scene::verticalRamp(320, 160);
  for (const char* renderer : {"doit2", "doit", "rdsgen"}) {
    veldot::host::StereogramOptions options;
    options.renderer = renderer;
    const veldot::host::StereogramPlan plan =
        veldot::host::planStereogram(options, ramp.width, ramp.height, std::nullopt, "ramp");
    const Picture stereogram = veldot::host::renderStereogram(plan, ramp);
    veldot::host::RevealOptions reveal;
    reveal.renderer = renderer;
    const Picture revealed = veldot::host::revealDepth(imageOf(stereogram), reveal, "ramp");
    ASSERT_EQ(revealed.width, ramp.width) << renderer << ": the strip found and dropped";
    const int levels = plan.settings.levelCount;
    const std::vector<int16_t> given = veldot::host::depthLevels(ramp, levels, false);
    int within = 0, count = 0;
    for (int y = 0; y < ramp.height; ++y) {
      for (int x = 0; x < ramp.width - plan.settings.stripWidth / 2; ++x, ++count) {
        const double level = (revealed.at(x, y) & 0xFF) / 255.0 * (levels - 1);
        within += std::abs(level - given[static_cast<std::size_t>(y) * ramp.width + x]) <= 1;
      }
    }
    EXPECT_GE(within, 0.95 * count) << renderer << ": " << within << " of " << count;
  }
}

}  // namespace
