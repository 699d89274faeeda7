// Pictures that keep their secret and carry their depth: what one eye sees tells no surface from
// another, doit2 holds no pair of a point one eye cannot see, and method 3's first half strip of
// depth is as faithful as the rest. Measured with the picture statistics' own decoder and
// single-view statistics (bench/picture_stats).
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "hidden_surfaces.h"
#include "picture_stats/picture_measures.h"
#include "picture_stats/test_scenes.h"
#include "stereogram.h"
#include "support/depth_scenes.h"
#include "veldot_host.h"
#include "window_shaping.h"

namespace {

using veldot::host::Image;
using veldot::host::Picture;
using veldot::host::StereogramOptions;
using veldot::host::StereogramPlan;

// 300 x 180: a box at half nearness and a 10-pixel bar at full nearness, both flat, so that away
// from their edges every pixel is on one flat surface.
Image boxAndBar() {
  Image depth(300, 180);
  for (int y = 0; y < depth.height; ++y) {
    for (int x = 0; x < depth.width; ++x) {
      double nearness = 0;
      if (y >= 30 && y < 150 && x >= 40 && x < 160) nearness = 0.5;
      if (y >= 20 && y < 160 && x >= 210 && x < 220) nearness = 1;
      depth.at(x, y) = scene::grey(nearness);
    }
  }
  return depth;
}

StereogramOptions optionsFor(const std::string& renderer, std::optional<std::string> oversample) {
  StereogramOptions options;
  if (renderer.size() == 1)
    options.method = renderer;
  else
    options.renderer = renderer;
  options.oversample = std::move(oversample);
  return options;
}

// The plain walk along both rays, column by column: a point is hidden from an eye when some
// column on that side lies at or above the ray (level z + 2t, t columns away), and its hider is
// the column that rises furthest above the ray, the nearest of equals. The right eye is asked
// first.
struct RayWalk {
  std::vector<int> hider;  // -1: both eyes see the point
  std::vector<bool> fromRight;
};

RayWalk walkRays(const std::vector<int16_t>& levels) {
  const int count = static_cast<int>(levels.size());
  RayWalk found{std::vector<int>(levels.size(), -1), std::vector<bool>(levels.size(), false)};
  for (int x = 0; x < count; ++x) {
    for (const int side : {+1, -1}) {
      int hider = -1, highestRise = -1;
      for (int t = 1; x + side * t >= 0 && x + side * t < count; ++t) {
        const int rise = levels[x + side * t] - 2 * t - levels[x];
        if (rise > highestRise) hider = levels[x + side * t], highestRise = rise;
      }
      if (highestRise >= 0 && found.hider[x] < 0) {
        found.hider[x] = hider;
        found.fromRight[x] = side > 0;
      }
    }
  }
  return found;
}

TEST(HiddenSurfaces, FindsWhatAWalkAlongEitherRayFindsBehindANearerColumn) {
  std::vector<std::vector<int16_t>> rows = {
      {0, 0, 0, 0, 6, 6, 0, 0, 0, 0},  // a near bar: 3 columns hidden each side (6 >= 0 + 2t)
      {0, 0, 5, 0, 0},                 // an odd step: the ray at 4 passes under 5
      {0, 0, 3, 0, 0},                 // the ray at 2 passes under 3, the one at 4 over it
      {3, 3, 3, 3},                    // flat
      {9, 0, 0, 0, 0, 0, 0, 9},        // near at both ends of the row
      {0, 4, 8, 4, 0},                 // a ridge: its slopes hide each other's feet
      {}};
  std::mt19937 random(7);
  for (int trial = 0; trial < 300; ++trial) {
    std::vector<int16_t> row(1 + random() % 60);
    for (int16_t& level : row) level = static_cast<int16_t>(random() % 30);
    rows.push_back(row);
  }
  for (const auto& row : rows) {
    const auto found = veldot::host::findOcclusion(row.data(), static_cast<int>(row.size()));
    const RayWalk walked = walkRays(row);
    for (std::size_t x = 0; x < row.size(); ++x) {
      ASSERT_EQ(found.occluderLevel[x], walked.hider[x]) << "column " << x;
      if (walked.hider[x] >= 0) {
        ASSERT_EQ(found.hiddenFromRight[x] != 0, walked.fromRight[x]) << "column " << x;
      }
    }
  }
}

TEST(HiddenSurfaces, KeepsWhatBothEyesSeeAndUnlinksOrRedrawsTheRest) {
  // A far plane, a box at 12 and a 3-column bar at 18, strip 20: left of each the columns hidden
  // from the right eye, right of each those hidden from the left.
  std::vector<int16_t> row(60, 0);
  for (int x = 10; x < 25; ++x) row[x] = 12;
  for (int x = 40; x < 43; ++x) row[x] = 18;
  const RayWalk walked = walkRays(row);
  std::vector<std::vector<int16_t>> rendered;
  for (int y = 0; y < 16; ++y) {
    std::vector<int16_t> levels = row;
    veldot::host::hideOccludedLevels(levels.data(), static_cast<int>(levels.size()), 20, y);
    for (std::size_t x = 0; x < row.size(); ++x) {
      if (walked.hider[x] < 0) {
        ASSERT_EQ(levels[x], row[x]) << "column " << x;  // both eyes see it: its pair stays
      } else if (!walked.fromRight[x]) {
        ASSERT_EQ(levels[x], 20) << "column " << x;  // separation 0: links nothing
      } else {
        // Redrawn in the nearer half between its own level and its hider's, the same along a
        // run of columns.
        ASSERT_GE(levels[x], row[x] + (walked.hider[x] - row[x]) / 2) << "column " << x;
        ASSERT_LE(levels[x], walked.hider[x]) << "column " << x;
        if (x > 0 && walked.hider[x - 1] >= 0 && walked.fromRight[x - 1]) {
          ASSERT_EQ(levels[x], levels[x - 1]) << "column " << x;
        }
      }
    }
    rendered.push_back(levels);
  }
  // The draw changes from row to row (a fixed one would be a pair the viewer could fuse), and
  // the same row always gets the same draw.
  std::set<std::vector<int16_t>> distinct(rendered.begin(), rendered.end());
  EXPECT_GE(distinct.size(), 8u);
  std::vector<int16_t> again = row;
  veldot::host::hideOccludedLevels(again.data(), static_cast<int>(again.size()), 20, 3);
  EXPECT_EQ(again, rendered[3]);
}

// The share of pairs held (both pixels alike) among the depth pixels hidden from one eye, and
// among the others, in a doit2 picture of depth made without oversampling.
struct PairsHeld {
  double hidden = 0;
  double visible = 0;
};

PairsHeld pairsHeld(const Picture& picture, const std::vector<int16_t>& levels, int depthWidth,
                    int strip) {
  long long hiddenPairs = 0, hiddenHeld = 0, visiblePairs = 0, visibleHeld = 0;
  for (int y = 0; y < picture.height; ++y) {
    const std::vector<int16_t> row(levels.begin() + static_cast<long>(y) * depthWidth,
                                   levels.begin() + static_cast<long>(y + 1) * depthWidth);
    const RayWalk walked = walkRays(row);
    for (int x = 0; x < depthWidth; ++x) {
      // doit2's pair: separation strip - level, odd ones split by the row's parity.
      const int separation = strip - row[x];
      const int left = strip + x - (separation + (separation & y & 1)) / 2;
      const int right = left + separation;
      if (left < 0 || right >= picture.width) continue;
      const bool held = picture.at(left, y) == picture.at(right, y);
      if (walked.hider[static_cast<std::size_t>(x)] >= 0)
        ++hiddenPairs, hiddenHeld += held;
      else
        ++visiblePairs, visibleHeld += held;
    }
  }
  return {static_cast<double>(hiddenHeld) / hiddenPairs,
          static_cast<double>(visibleHeld) / visiblePairs};
}

TEST(HiddenSurfaces, Doit2HoldsEveryVisiblePairAndLeavesHiddenOnesToChance) {
  const Image depth = boxAndBar();
  for (const char* setting : {"on", "off"}) {
    StereogramOptions options = optionsFor("doit2", "1");
    options.hiddenSurface = setting;
    const StereogramPlan plan =
        veldot::host::planStereogram(options, depth.width, depth.height, std::nullopt, "box");
    const Picture picture = veldot::host::renderStereogram(plan, depth);
    const std::vector<int16_t> levels = veldot::bench::depthLevelsFor(plan, depth);
    const PairsHeld held = pairsHeld(picture, levels, depth.width, plan.settings.stripWidth);
    EXPECT_EQ(held.visible, 1.0) << setting;
    if (std::string(setting) == "on") {
      // Black and white dots: an unlinked pair is alike about half the time.
      EXPECT_LT(held.hidden, 0.8);
    } else {
      EXPECT_EQ(held.hidden, 1.0);  // the plain renderer links every pair
    }
  }
}

TEST(HiddenSurfaces, Doit2ShowsNoEchoesOnTheStepMap) {
  // The step map: a box, and a 12-pixel bar narrower than its 18 levels, through which the far
  // plane showed without removal (its side walls kept the plain repeat of the strip).
  const Image depth = veldot::bench::testScene("step").depth;
  for (const std::optional<std::string>& oversample :
       {std::optional<std::string>("1"), std::optional<std::string>()}) {
    StereogramOptions options = optionsFor("doit2", oversample);
    const StereogramPlan plan =
        veldot::host::planStereogram(options, depth.width, depth.height, std::nullopt, "box");
    ASSERT_TRUE(plan.hiddenSurface);  // the default
    const auto made = veldot::bench::madeWith(plan, depth);
    const auto on =
        veldot::bench::measureDecoding(veldot::host::renderStereogram(plan, depth), made);
    options.hiddenSurface = "off";
    const auto off = veldot::bench::measureDecoding(
        veldot::host::renderStereogram(
            veldot::host::planStereogram(options, depth.width, depth.height, std::nullopt, "box"),
            depth),
        made);
    const std::string name = "K=" + std::to_string(plan.oversample);
    EXPECT_LE(on.echoes, 0.001) << name;
    EXPECT_GT(off.echoes, 0.005) << name;
    EXPECT_GE(on.visibleFaithful, off.visibleFaithful) << name;
    EXPECT_GE(on.visibleFaithful, 0.99) << name;
  }
}

TEST(LeftMargin, TheFirstHalfStripOfDepthIsAsFaithfulAsTheRest) {
  // Method 3 holds no pair whose left pixel lies in the strip, and doit2 never links the strip's
  // first half: without the margin method 3's first half strip of depth is mostly noise, and
  // doit2's matches the strip at a separation a fifth longer than the far plane's.
  struct Case {
    const char* renderer;
    const char* scene;
    std::optional<std::string> stripWidth;
    const char* oversample;
  };
  // The box starts on the far plane, the ramp at the left edge: no depth edge in the band.
  const std::vector<Case> cases = {
      {"3", "box", "80", "1"},
      {"3", "ramp", std::nullopt, "1"},
      {"3", "ramp", std::nullopt, "2"},
      {"doit2", "box", "80", "1"},
      {"doit2", "ramp", std::nullopt, "1"},
      {"doit2", "ramp", std::nullopt, "4"},
  };
  for (const Case& c : cases) {
    const std::string name = std::string(c.renderer) + " " + c.scene + " K=" + c.oversample;
    const Image depth = std::string(c.scene) == "box" ? boxAndBar() : scene::verticalRamp(400, 120);
    StereogramOptions options = optionsFor(c.renderer, c.oversample);
    options.stripWidth = c.stripWidth;
    const StereogramPlan plan =
        veldot::host::planStereogram(options, depth.width, depth.height, std::nullopt, c.scene);
    const auto made = veldot::bench::madeWith(plan, depth);
    const Picture picture = veldot::host::renderStereogram(plan, depth);
    EXPECT_EQ(picture.width, plan.settings.stripWidth + depth.width) << name;
    veldot::host::WindowShaping unshaped =
        veldot::host::shapingFor(plan.settings, plan.oversample, plan.hiddenSurface);
    ASSERT_TRUE(unshaped.leftMargin) << name;
    unshaped.leftMargin = false;
    const auto figures = veldot::bench::measureDecoding(picture, made);
    const auto plain = veldot::bench::measureDecoding(
        veldot::host::renderStereogram(depth, plan.settings,
                                       veldot::host::KeyStrip{plan.dots, std::nullopt}, plan.invert,
                                       plan.oversample, unshaped),
        made);
    // The band is half a strip of a small picture: one draw of the dots moves its figure by
    // about a point.
    EXPECT_GE(figures.leftBandFaithful, figures.restFaithful - 0.03) << name;
    EXPECT_GT(figures.leftBandFaithful, plain.leftBandFaithful) << name;
    EXPECT_GE(figures.faithful, plain.faithful) << name;
    EXPECT_LE(figures.echoes, plain.echoes) << name;
  }
}

TEST(SingleView, NoSurfaceLooksDifferentToOneEyeForEveryRendererAtOneAndTheDefaultFactor) {
  // Flat surfaces stood out at the default factor at 0.2 to 0.3 when the dots were a pixel wide
  // and aligned. With noise dots every shift of a flat surface is the same texture. A curved
  // surface still squeezes the noise a little overall (its slopes' stretches and squeezes do not
  // cancel along a chain of pairs), which leaves its pixels a little fewer equal neighbours: that
  // one figure is held to where it stands (0.36 to 0.44 on the sphere), not to the band.
  const std::vector<std::pair<std::string, Image>> scenes = {
      {"box and bar", boxAndBar()}, {"sphere", veldot::bench::testScene("sphere").depth}};
  for (const auto& [sceneName, depth] : scenes) {
    for (const char* renderer : {"doit", "doit2", "1", "2", "3"}) {
      for (const std::optional<std::string>& oversample :
           {std::optional<std::string>("1"), std::optional<std::string>()}) {
        const StereogramPlan plan = veldot::host::planStereogram(
            optionsFor(renderer, oversample), depth.width, depth.height, std::nullopt, sceneName);
        const Picture picture = veldot::host::renderStereogram(plan, depth);
        const auto leak = veldot::bench::measureLeak(picture, veldot::bench::madeWith(plan, depth));
        const std::string name =
            sceneName + " " + renderer + " K=" + std::to_string(plan.oversample);
        for (const double auc : {leak.contrast, leak.blended}) {
          EXPECT_GE(auc, 0.45) << name;
          EXPECT_LE(auc, 0.55) << name;
        }
        EXPECT_GE(leak.sameness, sceneName == "sphere" ? 0.33 : 0.45) << name;
        EXPECT_LE(leak.sameness, 0.55) << name;
      }
    }
  }
}

TEST(SingleView, RdsgenTakesNoOversamplingUnlessAsked) {
  const Image depth = boxAndBar();
  for (const char* method : {"1", "2", "3"}) {
    const StereogramPlan plan = veldot::host::planStereogram(
        optionsFor(method, std::nullopt), depth.width, depth.height, std::nullopt, "box");
    EXPECT_EQ(plan.oversample, 1) << method;
  }
  const StereogramPlan doit2 = veldot::host::planStereogram(
      optionsFor("doit2", std::nullopt), depth.width, depth.height, std::nullopt, "box");
  EXPECT_EQ(doit2.oversample, 8);
}

}  // namespace
