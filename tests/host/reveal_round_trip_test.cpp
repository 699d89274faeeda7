// Stereograms rendered by every renderer and revealed again carry the depth they were given:
// whole levels without oversampling, finer steps with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "default_settings.h"
#include "depth_levels.h"
#include "oversampling.h"
#include "revealed_depth.h"
#include "stereogram.h"
#include "support/depth_scenes.h"

namespace {

using veldot::host::Image;
using veldot::host::Picture;
using veldot::host::Renderer;
using veldot::host::RenderSettings;

struct RendererCase {
  std::string name;
  Renderer renderer;
  int method;
};

const RendererCase kRenderers[] = {
    {"doit", Renderer::kDoit, 3},       {"doit2", Renderer::kDoit2, 3},
    {"rdsgen 1", Renderer::kRdsgen, 1}, {"rdsgen 2", Renderer::kRdsgen, 2},
    {"rdsgen 3", Renderer::kRdsgen, 3},
};

RenderSettings settingsFor(const RendererCase& c, int strip, int depthWidth) {
  veldot::host::GivenSettings given;
  given.renderer = c.renderer;
  if (c.renderer == Renderer::kRdsgen) given.method = c.method;
  given.stripWidth = strip;
  return veldot::host::completeSettings(given, depthWidth);
}

Picture revealedRender(const Image& depth, const RenderSettings& settings, int oversample) {
  const veldot::host::KeyStrip dots{{0x000000, 0xFFFFFF}, std::nullopt};
  const Picture stereogram =
      veldot::host::renderStereogram(depth, settings, dots, false, oversample);
  return veldot::host::revealDepth(stereogram, settings, oversample,
                                   veldot::host::ViewStyle::kWall);
}

double revealedNearness(const Picture& depth, int x, int y) {
  return (depth.at(x, y) & 0xFF) / 255.0;
}

// Per pixel, whether a depth edge (a jump of more than a level between neighbours) lies within
// the margins around it: hidden-surface removal and the pairs that straddle an edge leave a band
// there that no renderer constrains.
std::vector<bool> nearDepthEdges(const Image& depth, int levelCount, int across, int down) {
  const double jump = 1.5 / (levelCount - 1);
  auto nearness = [&](int x, int y) { return scene::nearnessOf(depth.at(x, y)); };
  std::vector<bool> near(depth.pixels.size(), false);
  for (int y = 0; y < depth.height; ++y) {
    for (int x = 0; x < depth.width; ++x) {
      const bool edge =
          (x + 1 < depth.width && std::abs(nearness(x + 1, y) - nearness(x, y)) > jump) ||
          (y + 1 < depth.height && std::abs(nearness(x, y + 1) - nearness(x, y)) > jump);
      if (!edge) continue;
      for (int v = std::max(0, y - down); v <= std::min(depth.height - 1, y + down); ++v) {
        for (int u = std::max(0, x - across); u <= std::min(depth.width - 1, x + across); ++u) {
          near[static_cast<std::size_t>(v) * depth.width + u] = true;
        }
      }
    }
  }
  return near;
}

TEST(RevealRoundTrip, EveryRendererGivesBackItsDepthWithinALevel) {
  const Image depth = scene::terracesAndRamp();
  constexpr int kStrip = 50;
  for (const RendererCase& c : kRenderers) {
    const RenderSettings settings = settingsFor(c, kStrip, depth.width);
    const std::vector<int16_t> given = veldot::host::depthLevels(depth, settings.levelCount, false);
    const std::vector<bool> edges = nearDepthEdges(depth, settings.levelCount, kStrip / 2 + 4, 3);
    for (int oversample : {1, veldot::host::bestOversample(settings, depth.width)}) {
      const Picture revealed = revealedRender(depth, settings, oversample);
      ASSERT_EQ(revealed.width, depth.width);
      int compared = 0, raised = 0, withinALevel = 0;
      // The last half strip has no pairs right of it, and is left black.
      for (int y = 0; y < depth.height; ++y) {
        for (int x = 0; x < depth.width - kStrip / 2; ++x) {
          const std::size_t i = static_cast<std::size_t>(y) * depth.width + x;
          if (edges[i]) continue;
          const double level = revealedNearness(revealed, x, y) * (settings.levelCount - 1);
          ++compared;
          raised += given[i] > 0 ? 1 : 0;
          withinALevel += std::abs(level - given[i]) <= 1 ? 1 : 0;
        }
      }
      EXPECT_GT(raised, depth.width * depth.height / 5) << c.name;
      EXPECT_GE(withinALevel, 0.96 * compared)
          << c.name << " K=" << oversample << ": " << withinALevel << " of " << compared;
    }
  }
}

// How far the revealed ramp strays from a straight line: the RMS deviation, in grey values, of
// each row's mean from the line fitted through them, away from the picture's edges.
double rampRoughness(const Picture& revealed, int strip) {
  std::vector<double> rows, means;
  for (int y = 3; y < revealed.height - 3; ++y) {
    double sum = 0;
    int count = 0;
    for (int x = 8; x < revealed.width - strip; ++x, ++count) sum += revealed.at(x, y) & 0xFF;
    rows.push_back(y);
    means.push_back(sum / count);
  }
  const double n = static_cast<double>(rows.size());
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    sx += rows[i], sy += means[i], sxx += rows[i] * rows[i], sxy += rows[i] * means[i];
  }
  const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
  const double offset = (sy - slope * sx) / n;
  double squares = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const double off = means[i] - (offset + slope * rows[i]);
    squares += off * off;
  }
  return std::sqrt(squares / n);
}

TEST(RevealRoundTrip, OversamplingSmoothsARamp) {
  // Without oversampling a ramp reveals as a staircase of whole levels (a level is 25 to 32 grey
  // values here); four times oversampled, its steps are a quarter as high.
  const Image ramp = scene::verticalRamp(240, 120);
  constexpr int kStrip = 40;
  for (const RendererCase& c : kRenderers) {
    const RenderSettings settings = settingsFor(c, kStrip, ramp.width);
    const double plain = rampRoughness(revealedRender(ramp, settings, 1), kStrip);
    const double smooth = rampRoughness(revealedRender(ramp, settings, 4), kStrip);
    EXPECT_LT(smooth, 0.6 * plain) << c.name << ": " << plain << " -> " << smooth;
  }
}

}  // namespace
