// A plan told to its user: what the picture measures and what depth it holds.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "level_separation.h"
#include "physical_units.h"
#include "veldot_host.h"

namespace veldot::host {

namespace {

// All four numbers go to snprintf whatever the format uses, and it ignores the surplus. A format
// may therefore hold up to four conversions, each for a double (%f, %g, not %d); text past 159
// characters is cut.
std::string formatted(const char* format, double a, double b = 0, double c = 0, double d = 0) {
  char text[160];
  std::snprintf(text, sizeof text, format, a, b, c, d);
  return text;
}

// A length in pixels at dpi, in centimetres and inches.
std::string lengthOf(double pixels, double dpi) {
  // For example, 750 pixels at 300 dpi are 2.5 inches, told as "6.35 cm = 2.50 in". dpi must not
  // be 0.
  const double inches = pixels / dpi;
  return formatted("%.2f cm = %.2f in", inches * kMillimetresPerInch / 10, inches);
}

}  // namespace

std::vector<PlannedLevel> plannedLevels(const StereogramPlan& plan) {
  std::vector<PlannedLevel> levels;
  const int count = plan.settings.levelCount;
  // Levels go in order from the far plane to the nearest, which explainPlan relies on when it
  // takes the first and last. Without a physical plan, 4 levels get nearness 0, 0.25, 0.5 and
  // 0.75, so none reaches 1.
  for (int level = 0; level < count; ++level) {
    // separationOfLevel counts in dots; times dotSize it is in pixels, the unit nearnessOf is
    // asked in below.
    const int separation = separationOfLevel(plan.settings, level) * plan.dotSize;
    // Without a physical plan nearness is cut into equal bands: a level stands for its band's
    // lowest nearness. With one, for the nearness whose separation the geometry makes its own.
    double nearness = double(level) / count;
    if (plan.physical) nearness = std::clamp(plan.physical->nearnessOf(separation), 0.0, 1.0);
    levels.push_back(PlannedLevel{nearness, separation});
  }
  return levels;
}

std::string explainPlan(const StereogramPlan& plan) {
  const std::vector<PlannedLevel> levels = plannedLevels(plan);
  // Needs at least one level, as an empty vector has no front or back. With a single level both
  // distances are the same.
  const int far = levels.front().separation;
  const int nearest = levels.back().separation;
  const int factor = plan.oversample;
  std::string text;
  const std::string dots = plan.dotSize > 1 ? ", dots " + std::to_string(plan.dotSize) + " x " +
                                                  std::to_string(plan.dotSize) + " px"
                                            : ", one pixel a dot";
  const std::string size = std::to_string(plan.width()) + " x " + std::to_string(plan.height());
  if (!plan.physical) {
    text += "picture " + size + " px" + dots + "\n";
    // Left without a line break, as in the other branch: the level count joins this line.
    text += "far plane repeats at " + std::to_string(far) + " px; nearest point " +
            std::to_string(nearest) + " px; ";
  } else {
    const PhysicalSizing& physical = *plan.physical;
    const double dpi = physical.dpi;
    text += "print " +
            formatted("%.1f x %.1f cm (%.2f x %.2f in)", plan.width() / dpi * 2.54,
                      plan.height() / dpi * 2.54, plan.width() / dpi, plan.height() / dpi) +
            " at " + formatted("%g", dpi) + " dpi: " + size + " px" + dots;
    if (plan.dotSize > 1) text += formatted(" (%.2f mm)", plan.dotSize / dpi * 25.4);
    // eyeSeparation is in inches, so times dpi it gives the pixels that lengthOf expects: 2.5
    // inches at 300 dpi are 750 px.
    text += "\neyes " + lengthOf(physical.eyeSeparation * dpi, dpi) + " apart (" +
            formatted("%.0f", physical.eyeSeparation * dpi) + " px), depth of field " +
            formatted("%.3g", physical.depthOfField) + "\n";
    text += "far plane repeats at " + std::to_string(far) + " px = " + lengthOf(far, dpi) +
            "; nearest point " + std::to_string(nearest) + " px = " + lengthOf(nearest, dpi) + "; ";
  }
  text += std::to_string(levels.size()) + " levels";
  if (factor > 1) {
    // One oversampled column is the smallest change in separation, in final pixels: dots of 2 px
    // oversampled 4 x give steps of 0.5 px.
    text += formatted(", oversampled %g x: depth in steps of %g px", factor,
                      double(plan.dotSize) / factor);
  }
  return text + "\n";
}

}  // namespace veldot::host
