/*
 * Holds the numeric limits of the renderers and turns breaches into messages. maxLevelCount
 * derives the largest level count from strip width, method and divisor; checkRenderSettings first
 * checks those inputs, then compares the level count with the result. levelRule words the same
 * bounds for the messages, so the two must change together. checkWindowSize deals separately with
 * the picture's dimensions.
 */
#include "render_limits.h"

#include <algorithm>
#include <string>

#include "failure.h"

namespace veldot::host {

namespace {

std::string str(long long value) {
  return std::to_string(value);
}

std::string rendererWithMethod(const RenderSettings& settings) {
  if (settings.renderer != Renderer::kRdsgen) return rendererName(settings.renderer);
  return "rdsgen method " + str(settings.method);
}

// What bounds the level count, for the message.
std::string levelRule(const RenderSettings& settings) {
  switch (settings.renderer) {
    case Renderer::kDoit:
      return "every level must lie below the strip width";
    case Renderer::kDoit2:
      return "at most strip width + 1 levels";
    case Renderer::kRdsgen:
      break;
  }
  if (settings.method == 1) return "(levels - 1) x strip width / divisor <= 32767";
  if (settings.method == 2) return "2 x strip width x divisor x levels <= 32767";
  return "2 x strip width x divisor x levels <= 32767 and 16 x divisor x levels <= 32767";
}

std::string settingsPhrase(const RenderSettings& settings) {
  std::string phrase =
      rendererWithMethod(settings) + " with --strip-width " + str(settings.stripWidth);
  if (settings.renderer == Renderer::kRdsgen) {
    phrase += " and --depth-divisor " + str(settings.depthDivisor);
  }
  return phrase;
}

}  // namespace

// Returns 0 when not even one level fits, which checkRenderSettings reports. For rdsgen the
// divisor must be at least 1, as it is divided by.
int maxLevelCount(const RenderSettings& settings) {
  // At least 1, so that a strip width not yet checked cannot cause a division by zero below.
  const long long strip = std::max(settings.stripWidth, 1);
  const long long divisor = settings.depthDivisor;
  long long most = kMaxLevelCount;
  switch (settings.renderer) {
    case Renderer::kDoit:
      // Levels run from 0 to most - 1, so doit's shortest separation is 1, while doit2's extra
      // level brings it down to 0.
      most = strip;
      break;
    case Renderer::kDoit2:
      most = strip + 1;
      break;
    case Renderer::kRdsgen:
      if (settings.method == 1) {
        const long long step = settings.stripWidth / divisor;
        // From (levels - 1) * step <= 32767: strip 100 and divisor 3 give step 33 and 1 + 992 =
        // 993 levels. A step of 0 makes the product 0 for any count, leaving only the general cap.
        if (step > 0) most = 1 + 32767 / step;
      } else {
        // Strip 100 and divisor 3 give 32767 / 600 = 54 levels; strip 200 and divisor 100 give
        // 32767 / 40000 = 0.
        most = 32767 / (2 * strip * divisor);
        // This second bound is the tighter one only for strips narrower than 8: strip 4 and
        // divisor 10 allow 409 levels by the first and 204 by this.
        if (settings.method == 3) most = std::min(most, 32767 / (16 * divisor));
      }
      break;
  }
  return static_cast<int>(std::min<long long>(most, kMaxLevelCount));
}

void checkRenderSettings(const RenderSettings& settings) {
  if (settings.stripWidth < 1 || settings.stripWidth > kMaxStripWidth) {
    failUsage("--strip-width " + str(settings.stripWidth) + " is out of range: use 1 to " +
              str(kMaxStripWidth));
  }
  if (settings.renderer == Renderer::kRdsgen) {
    if (settings.method < 1 || settings.method > 3) {
      failUsage("--method " + str(settings.method) + " is not a method of rdsgen: use 1 (scaled " +
                "shift), 2 (symmetric pairs) or 3 (hidden-surface removal)");
    }
    if (settings.depthDivisor < 1 || settings.depthDivisor > 32767) {
      failUsage("--depth-divisor " + str(settings.depthDivisor) +
                " is out of range: use 1 to 32767");
    }
  }
  // Must follow the range checks: maxLevelCount divides by the divisor and treats any method other
  // than 1 and 3 as method 2.
  const int most = maxLevelCount(settings);
  if (most < 1) {
    // A divisor of 1 cannot be lowered, and the other renderers do not use one, so the advice is
    // given only where it can help.
    const bool smallerDivisor = settings.renderer == Renderer::kRdsgen && settings.depthDivisor > 1;
    failUsage(settingsPhrase(settings) + " leaves no level count (" + levelRule(settings) +
              "): use a narrower strip" + (smallerDivisor ? " or a smaller divisor" : ""));
  }
  if (settings.levelCount < 1 || settings.levelCount > most) {
    failUsage(str(settings.levelCount) + " levels are too " +
              (settings.levelCount < 1 ? "few" : "many") + " for " + settingsPhrase(settings) +
              ": use 1 to " + str(most) + " (" + levelRule(settings) + ")");
  }
}

// windowWidth includes the key strip but not the margin, which is added only for the upper limit.
void checkWindowSize(const std::string& subject, int windowWidth, int height, int stripWidth,
                     int marginWidth) {
  if (windowWidth <= stripWidth && height >= 1) {
    failInputOutput(subject + " is " + str(windowWidth) + " pixels wide, no wider than its " +
                    str(stripWidth) + "-pixel key strip; it needs at least " + str(stripWidth + 1) +
                    " columns");
  }
  // A narrow window that has rows was reported above, so what arrives here has a height below 1.
  if (windowWidth <= stripWidth || height < 1) {
    failInputOutput(subject + " has no pixels to render (" + str(windowWidth - stripWidth) + "x" +
                    str(height) + " right of the " + str(stripWidth) +
                    "-pixel key strip); it needs at least 1x1");
  }
  // The strip and the margin use up columns too: with a strip of 100 and a margin of 50, the depth
  // map may be at most 32767 - 150 = 32617 wide.
  if (static_cast<long long>(windowWidth) + marginWidth > kMaxWindowSide) {
    const std::string margin =
        marginWidth > 0 ? " and the " + str(marginWidth) + "-column margin rendered beside it" : "";
    failInputOutput(subject + " is " + str(windowWidth) + " pixels wide with its " +
                    str(stripWidth) + "-pixel key strip" + margin + "; a window holds at most " +
                    str(kMaxWindowSide) + " columns, so the depth map may be at most " +
                    str(kMaxWindowSide - stripWidth - marginWidth) + " wide");
  }
  if (height > kMaxWindowSide) {
    failInputOutput(subject + " is " + str(height) + " pixels high; a window holds at most " +
                    str(kMaxWindowSide) + " rows");
  }
}

}  // namespace veldot::host
