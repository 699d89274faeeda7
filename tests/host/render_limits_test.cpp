/*
 * Checks how many depth levels a renderer's settings allow, and that settings beyond the limit are
 * refused with a message saying what to use instead. Expected limits come from hand-worked tables
 * or from the same rule in doubles, and are compared with maxLevelCount, checkRenderSettings and
 * defaultLevelCount. Tests of a fixed configuration build RenderSettings directly, while tests of
 * derived values fill a GivenSettings and let completeSettings supply what was left unset.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "default_settings.h"
#include "render_limits.h"
#include "veldot_host.h"

namespace {

using veldot::host::Renderer;
using veldot::host::RenderSettings;

// levelCount keeps the initial value RenderSettings gives it, so a test about a particular count
// has to assign it afterwards.
RenderSettings settings(Renderer renderer, int strip, int method = 3, int divisor = 3) {
  RenderSettings s;
  s.renderer = renderer;
  s.stripWidth = strip;
  s.method = method;
  s.depthDivisor = divisor;
  return s;
}

// For rdsgen methods 2 and 3 the count itself is a factor: with strip 100 and divisor 3, 600 x 54
// = 32400 fits and 600 x 55 = 33000 does not. Method 1 multiplies one less than the count by the
// whole quotient of strip and divisor: 100 / 5 = 20 and 32767 / 20 = 1638, hence 1639 levels.
TEST(RenderLimits, MostLevelsFollowEachRenderersRule) {
  const std::pair<RenderSettings, int> cases[] = {
      {settings(Renderer::kDoit, 90), 90},             // every level below the strip
      {settings(Renderer::kDoit2, 90), 91},            // strip + 1
      {settings(Renderer::kRdsgen, 100, 2, 3), 54},    // 2 * 100 * 3 * 54 = 32400
      {settings(Renderer::kRdsgen, 10, 3, 3), 546},    // 2 * 10 * 3 * 546 = 32760
      {settings(Renderer::kRdsgen, 4, 3, 3), 682},     // 16 * 3 * 682 = 32736 is the tighter
      {settings(Renderer::kRdsgen, 0, 2, 1), 16383},   // S = max(strip, 1)
      {settings(Renderer::kRdsgen, 20000, 2, 1), 0},   // 2 * 20000 > 32767: no level fits
      {settings(Renderer::kRdsgen, 100, 1, 5), 1639},  // 1638 * (100 / 5) = 32760
      {settings(Renderer::kRdsgen, 4, 1, 5), 32767},   // no shift at all: only the 16-bit cap
  };
  for (const auto& [s, most] : cases) {
    EXPECT_EQ(veldot::host::maxLevelCount(s), most)
        << rendererName(s.renderer) << " " << s.stripWidth << " " << s.method;
  }
}

TEST(RenderLimits, RejectionsSayWhatIsWrongAndWhatWouldBeAccepted) {
  RenderSettings tooMany = settings(Renderer::kRdsgen, 100, 3, 3);
  tooMany.levelCount = 60;
  RenderSettings none = settings(Renderer::kRdsgen, 20000, 2, 1);
  none.levelCount = 1;
  // A divisor of 4 can still be lowered, so this message also suggests a smaller one; with the
  // divisor of 1 above, a narrower strip is the only advice.
  RenderSettings divisorLeft = settings(Renderer::kRdsgen, 20000, 2, 4);
  divisorLeft.levelCount = 1;
  RenderSettings badMethod = settings(Renderer::kRdsgen, 100, 0, 3);
  const std::pair<RenderSettings, std::string> cases[] = {
      {tooMany,
       "60 levels are too many for rdsgen method 3 with --strip-width 100 and --depth-divisor 3: "
       "use 1 to 54 (2 x strip width x divisor x levels <= 32767 and 16 x divisor x levels <= "
       "32767)"},
      {none,
       "rdsgen method 2 with --strip-width 20000 and --depth-divisor 1 leaves no level count (2 x "
       "strip width x divisor x levels <= 32767): use a narrower strip"},
      {divisorLeft,
       "rdsgen method 2 with --strip-width 20000 and --depth-divisor 4 leaves no level count (2 x "
       "strip width x divisor x levels <= 32767): use a narrower strip or a smaller divisor"},
      {badMethod,
       "--method 0 is not a method of rdsgen: use 1 (scaled shift), 2 (symmetric pairs) or 3 "
       "(hidden-surface removal)"},
  };
  for (const auto& [s, message] : cases) {
    try {
      veldot::host::checkRenderSettings(s);
      ADD_FAILURE() << "accepted: " << message;
    } catch (const veldot::host::Error& failure) {
      EXPECT_EQ(failure.what(), message);
      EXPECT_EQ(failure.kind(), veldot::host::ErrorKind::kUsage);
    }
  }
}

TEST(RenderLimits, DefaultsAlwaysFitTheirRenderer) {
  for (Renderer renderer : {Renderer::kDoit, Renderer::kDoit2, Renderer::kRdsgen}) {
    for (int method : {1, 2, 3}) {
      for (int width : {1, 50, 640, 5000, 32000}) {
        // Strip width, divisor and level count stay unset, so completeSettings has to derive them
        // from the picture width alone.
        veldot::host::GivenSettings given;
        given.renderer = renderer;
        given.method = method;
        const RenderSettings s = veldot::host::completeSettings(given, width);
        EXPECT_NO_THROW(veldot::host::checkRenderSettings(s)) << width;
        EXPECT_GE(s.levelCount, 2) << width;
      }
    }
  }
}

// The method defaults square twice the divisor and multiply it by the strip width: past a
// divisor of 23169 that leaves 32-bit arithmetic. Held to the same rule worked out in doubles,
// which are exact at these sizes.
TEST(RenderLimits, DefaultLevelCountHoldsForEveryStripAndDivisor) {
  for (int method : {2, 3}) {
    for (int strip : {1, 120, 32766}) {
      for (int divisor : {1, 3, 23169, 32767}) {
        const RenderSettings s = settings(Renderer::kRdsgen, strip, method, divisor);
        // For strip 120 and divisor 3 this is 720 / 25 = 28.8, rounded up to 29, plus one: 30
        // levels, below the limit of 45.
        const double wanted =
            std::ceil(2.0 * strip * divisor / ((2.0 * divisor - 1) * (2.0 * divisor - 1))) + 1;
        // std::clamp needs an upper bound no lower than its lower one. Strip 32766 with divisor 1
        // already gives 65532 for one level, so maxLevelCount is 0 and the expected default
        // becomes 1.
        const double most = std::max(1, veldot::host::maxLevelCount(s));
        EXPECT_EQ(veldot::host::defaultLevelCount(s), std::clamp(wanted, 1.0, most))
            << method << " " << strip << " " << divisor;
      }
    }
  }
}

// A given level count is taken as it is, whatever the default would have been.
TEST(RenderLimits, AGivenLevelCountIsNotReplacedByTheDefault) {
  veldot::host::GivenSettings given;
  given.method = 2;
  given.depthDivisor = 32767;
  given.stripWidth = 32766;
  // Under rdsgen method 2 these sizes leave no level at all, so a count that was clamped or
  // recomputed would not come back as 7.
  given.levelCount = 7;
  EXPECT_EQ(veldot::host::completeSettings(given, 100).levelCount, 7);
}

}  // namespace
