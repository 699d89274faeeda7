// Stereograms sized in physical units: the plan's separations against the classic geometry,
// worked out here on its own, and a rendered picture's repeats found by brute force.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "physical_units.h"
#include "veldot_host.h"

namespace {

using veldot::host::Image;
using veldot::host::Picture;
using veldot::host::StereogramOptions;
using veldot::host::StereogramPlan;

// The separation in pixels of a point at nearness z for eyes 2.5 in apart at dpi, depth of
// field 1/3: s = (1 - z / 3) E / (2 - z / 3).
double classicSeparation(double dpi, double z) {
  const double eyes = 2.5 * dpi;
  return (1 - z / 3) * eyes / (2 - z / 3);
}

StereogramOptions physicalOptions(const std::string& dpi) {
  StereogramOptions options;
  options.dpi = dpi;
  options.dotSize = "1";
  return options;
}

TEST(PhysicalPlan, FarAndNearestSeparationsFollowTheClassicGeometry) {
  for (const double dpi : {72.0, 96.0, 300.0}) {
    SCOPED_TRACE(dpi);
    const StereogramPlan plan = veldot::host::planStereogram(
        physicalOptions(std::to_string(int(dpi))), 1200, 100, std::nullopt, "depth");
    const std::vector<veldot::host::PlannedLevel> levels = veldot::host::plannedLevels(plan);
    // Whole pixels: each end within half a pixel of the formula.
    EXPECT_NEAR(levels.front().separation, classicSeparation(dpi, 0), 0.5);
    EXPECT_NEAR(levels.back().separation, classicSeparation(dpi, 1), 0.5);
    EXPECT_EQ(plan.settings.stripWidth, levels.front().separation);
    // One level per pixel of separation, and each stands for the nearness the formula gives it.
    EXPECT_EQ(int(levels.size()), levels.front().separation - levels.back().separation + 1);
    const veldot::host::PlannedLevel& middle = levels[levels.size() / 2];
    EXPECT_NEAR(classicSeparation(dpi, middle.nearness), middle.separation, 1e-6);
  }
  // At 300 dpi, the figures: the far plane at E / 2 = 375 px, the nearest point at 300.
  const StereogramPlan plan =
      veldot::host::planStereogram(physicalOptions("300"), 1200, 100, std::nullopt, "depth");
  EXPECT_EQ(plan.settings.stripWidth, 375);
  EXPECT_EQ(plan.settings.levelCount, 76);
}

// The shift at which the picture's pixels in columns [from, to) repeat most often, among
// least..most: a decoder of its own, knowing nothing of the renderers.
int strongestRepeat(const Picture& picture, int from, int to, int least, int most) {
  int best = 0;
  long bestMatches = -1;
  for (int shift = least; shift <= most; ++shift) {
    long matches = 0;
    for (int y = 0; y < picture.height; ++y) {
      for (int x = from; x + shift < to; ++x)
        matches += picture.at(x, y) == picture.at(x + shift, y);
    }
    if (matches > bestMatches) best = shift, bestMatches = matches;
  }
  return best;
}

TEST(PhysicalPlan, RenderedRepeatsMatchThePlanAt300Dpi) {
  // Three flat bands across the picture, far, halfway and nearest, each wide enough for pairs of
  // its separation to lie inside it.
  const int band = 1000;
  Image depth(3 * band, 24);
  for (int y = 0; y < depth.height; ++y) {
    for (int x = 0; x < depth.width; ++x) {
      const uint16_t grey = x < band ? 0 : x < 2 * band ? 32768 : 65535;
      depth.at(x, y) = veldot::host::Rgba16{grey, grey, grey, 0xFFFF};
    }
  }
  StereogramOptions options = physicalOptions("300");
  options.oversample = "1";
  const StereogramPlan plan =
      veldot::host::planStereogram(options, depth.width, depth.height, std::nullopt, "bands");
  const Picture picture = veldot::host::renderStereogram(plan, depth);
  const int strip = plan.settings.stripWidth;
  const std::vector<veldot::host::PlannedLevel> levels = veldot::host::plannedLevels(plan);
  // Inside each band, away from its edges where pairs straddle two depths.
  const auto repeatOf = [&](int bandIndex) {
    const int left = strip + bandIndex * band + 100;
    return strongestRepeat(picture, left, left + band - 200, 250, 420);
  };
  EXPECT_NEAR(repeatOf(0), levels.front().separation, 1);
  EXPECT_NEAR(repeatOf(1), classicSeparation(300, 32768.0 / 65535), 1);
  EXPECT_NEAR(repeatOf(2), levels.back().separation, 1);
}

TEST(PhysicalPlan, PrintSizesFitTheDepthMapsAspect) {
  struct Case {
    const char* printSize;
    const char* width;
    double dpi;
    int sourceWidth, sourceHeight;
    double printWidthInches, printHeightInches;  // the sheet as the picture takes it
  };
  const Case cases[] = {
      {"A4", nullptr, 300, 640, 400, 297 / 25.4, 210 / 25.4},  // turned: landscape holds more
      {"A4", nullptr, 300, 400, 640, 210 / 25.4, 297 / 25.4},
      {"30x20cm", nullptr, 150, 1000, 1000, 30 / 2.54, 20 / 2.54},
      {"8x10in", nullptr, 100, 640, 400, 8, 10},  // given sides are not turned
      {nullptr, "100cm", 300, 1200, 840, 100 / 2.54, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printSize ? c.printSize : c.width);
    StereogramOptions options;
    options.dpi = std::to_string(int(c.dpi));
    if (c.printSize) options.printSize = c.printSize;
    if (c.width) options.printWidth = c.width;
    const StereogramPlan plan =
        veldot::host::planStereogram(options, c.sourceWidth, c.sourceHeight, std::nullopt, "depth");
    const double sheetWidth = std::round(c.printWidthInches * c.dpi);
    const double sheetHeight = std::round(c.printHeightInches * c.dpi);
    EXPECT_LE(plan.width(), sheetWidth);
    EXPECT_LE(plan.height(), sheetHeight);
    // One side of the sheet is filled, to within a dot.
    EXPECT_TRUE(plan.width() > sheetWidth - 2 * plan.dotSize ||
                plan.height() > sheetHeight - 2 * plan.dotSize);
    // The depth map keeps its aspect, to within a dot either way.
    EXPECT_NEAR(double(plan.depthWidth) / plan.depthHeight, double(c.sourceWidth) / c.sourceHeight,
                2.0 / std::min(plan.depthWidth, plan.depthHeight));
  }
}

TEST(PhysicalPlan, TheDotSizeFollowsTheResolution) {
  // About 0.3 mm: one pixel on screens, 4 at 300 dpi (0.34 mm), 7 at 600.
  const std::pair<const char*, int> cases[] = {{"72", 1}, {"96", 1}, {"300", 4}, {"600", 7}};
  for (const auto& [dpi, dot] : cases) {
    StereogramOptions options;
    options.dpi = dpi;
    EXPECT_EQ(veldot::host::planStereogram(options, 3000, 100, std::nullopt, "d").dotSize, dot)
        << dpi;
  }
}

TEST(PhysicalUnits, LengthsAndPapersAsTyped) {
  const std::pair<const char*, double> lengths[] = {
      {"6.35cm", 2.5}, {"63.5mm", 2.5}, {"2.5in", 2.5}, {" 1 IN ", 1}, {"1m", 100 / 2.54}};
  for (const auto& [text, inches] : lengths) {
    EXPECT_NEAR(veldot::host::parseLength(text, "--x"), inches, 1e-9) << text;
  }
  const veldot::host::PrintArea a3 = veldot::host::parsePrintArea("a3", "--x");
  EXPECT_NEAR(a3.width * 25.4, 297, 1e-9);
  EXPECT_NEAR(a3.height * 25.4, 420, 1e-9);
  EXPECT_TRUE(a3.turnable);
  const veldot::host::PrintArea mixed = veldot::host::parsePrintArea("210mmx29.7cm", "--x");
  EXPECT_NEAR(mixed.width * 25.4, 210, 1e-9);
  EXPECT_NEAR(mixed.height * 25.4, 297, 1e-9);
  EXPECT_NEAR(veldot::host::parseFraction("1/4", "--x"), 0.25, 1e-12);
}

TEST(PhysicalUnits, MistakesAreUsageErrors) {
  const auto usage = [](const StereogramOptions& options) {
    try {
      veldot::host::planStereogram(options, 640, 400, std::nullopt, "depth");
    } catch (const veldot::host::Error& error) {
      return error.kind() == veldot::host::ErrorKind::kUsage;
    }
    return false;
  };
  const auto with = [](auto change) {
    StereogramOptions options;
    options.dpi = "300";
    change(options);
    return options;
  };
  EXPECT_TRUE(usage(with([](auto& o) { o.eyeSeparation = "6.35"; })));  // no unit
  EXPECT_TRUE(usage(with([](auto& o) { o.eyeSeparation = "0cm"; })));
  EXPECT_TRUE(usage(with([](auto& o) { o.depthOfField = "1"; })));  // the nearest point at 0
  EXPECT_TRUE(usage(with([](auto& o) { o.depthOfField = "1/0"; })));
  EXPECT_TRUE(usage(with([](auto& o) { o.printSize = "B7"; })));
  EXPECT_TRUE(usage(with([](auto& o) { o.printSize = "30x20"; })));  // no unit
  EXPECT_TRUE(usage(with([](auto& o) { o.printSize = "1x1cm"; })));  // no room beside the strip
  EXPECT_TRUE(usage(with([](auto& o) { o.stripWidth = "100"; })));
  EXPECT_TRUE(usage(with([](auto& o) { o.renderer = "rdsgen"; })));
  EXPECT_TRUE(usage(with([](auto& o) { o.dpi.reset(), o.eyeSeparation = "6cm"; })));
  EXPECT_TRUE(usage(with([](auto& o) { o.dpi = "72", o.depthOfField = "0.01"; })));  // 1 level
}

}  // namespace
