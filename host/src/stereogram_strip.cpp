#include "stereogram_strip.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include "level_separation.h"
#include "render_limits.h"
#include "repeat_distance.h"
#include "separation_finder.h"
#include "separation_range.h"

namespace veldot::host {

namespace {

// Rows tried per candidate strip.
constexpr int kRowsTried = 48;
// Costs within this share (and this much, for pictures that repeat exactly) of the least
// explain a picture as well.
constexpr double kAsWell = 0.02;
constexpr double kAsWellAbsolute = 0.5;

// given with a strip of strip pixels in a picture pictureWidth wide, the rest defaulted; nothing
// when the renderer takes no such strip.
std::optional<RenderSettings> withStrip(const GivenSettings& given, int strip, int pictureWidth) {
  GivenSettings candidate = given;
  candidate.stripWidth = strip;
  const RenderSettings settings = completeSettings(candidate, pictureWidth - strip);
  if (settings.levelCount < 1 || settings.levelCount > maxLevelCount(settings)) return {};
  return settings;
}

// The settings that may have made a cross-eyed picture whose far plane, the nearest level,
// repeats every farRepeat pixels: the strips whose nearest level's separation comes closest to
// it, or a pixel further for the rounding of oversampled separations, narrowest first.
std::vector<RenderSettings> crossCandidates(const GivenSettings& given, int farRepeat,
                                            int pictureWidth) {
  std::vector<std::pair<RenderSettings, int>> fits;  // with their miss
  int leastMiss = -1;
  for (int strip = farRepeat; strip < 2 * farRepeat && strip < pictureWidth; ++strip) {
    const std::optional<RenderSettings> settings = withStrip(given, strip, pictureWidth);
    if (!settings) continue;
    const int miss = std::abs(separationOfLevel(*settings, settings->levelCount - 1) - farRepeat);
    fits.emplace_back(*settings, miss);
    if (leastMiss < 0 || miss < leastMiss) leastMiss = miss;
  }
  std::vector<RenderSettings> candidates;
  for (const auto& [settings, miss] : fits) {
    if (miss <= leastMiss + 1) candidates.push_back(settings);
  }
  return candidates;
}

// The strip the command picks by default for a picture this wide, strip included; 0 if none.
int defaultStripFor(int pictureWidth) {
  for (int strip = 1; strip < pictureWidth; ++strip) {
    if (defaultStripWidth(pictureWidth - strip) == strip) return strip;
  }
  return 0;
}

// Within this many pixels of the end of the range, the repeat of the whole picture is the far
// plane's own.
constexpr int kNearTheEnd = 2;

// The far plane's repeat. A wall-eyed picture's far plane has the longest separation the
// picture holds: the end of its range of separations, or the shift at which the rows match best
// when that lies within a couple of pixels of it (where the far plane covers much of the
// picture its repeat stands out exactly, while the range leaves out the rarest shifts). A ramp
// has no commonest surface, and its range still ends at the far plane. A cross-eyed picture's
// far plane is its nearest level, which oversampling puts at a fraction of a pixel that the
// range, in whole pixels, may miss: there the commonest surface is taken, and the range only
// when no surface is.
int farPlaneRepeat(const Picture& stereogram, ViewStyle view) {
  const int commonest = findRepeatDistance(repeatProfile(stereogram));
  if (view == ViewStyle::kCross && commonest > 0) return commonest;
  const SeparationRange range = findSeparationRange(stereogram);
  if (range.shortest == 0) return commonest;
  const int end = view == ViewStyle::kWall ? range.longest : range.shortest;
  if (commonest > 0 && std::abs(commonest - end) <= kNearTheEnd) return commonest;
  return end;
}

}  // namespace

int findStripWidth(const Picture& stereogram, const GivenSettings& given, ViewStyle view) {
  const int farRepeat = farPlaneRepeat(stereogram, view);
  if (view == ViewStyle::kWall || farRepeat == 0) return farRepeat;
  // The command's default strip for the width is the likeliest, when its nearest level repeats
  // within a pixel of the far plane.
  const int usual = defaultStripFor(stereogram.width);
  const std::optional<RenderSettings> usualSettings =
      usual > 0 ? withStrip(given, usual, stereogram.width) : std::nullopt;
  if (usualSettings &&
      std::abs(separationOfLevel(*usualSettings, usualSettings->levelCount - 1) - farRepeat) <= 1) {
    return usual;
  }
  // Otherwise several strips may fit the far plane (with the default levels, strip - strip / 5
  // is 40 for both 49 and 50). The strip is the narrowest whose separations explain the picture as
  // well as any: one too narrow leaves level 0 unexplained, and one too wide explains nothing more.
  const std::vector<RenderSettings> candidates =
      crossCandidates(given, farRepeat, stereogram.width);
  const int rowStep = std::max(1, stereogram.height / kRowsTried);
  std::vector<double> costs;
  for (const RenderSettings& settings : candidates) {
    costs.push_back(meanLeastCost(stereogram, separationSearchFor(settings), rowStep));
  }
  if (costs.empty()) return farRepeat;
  const double least = *std::min_element(costs.begin(), costs.end());
  std::size_t chosen = 0;
  while (costs[chosen] > least * (1 + kAsWell) + kAsWellAbsolute) ++chosen;
  return candidates[chosen].stripWidth;
}

}  // namespace veldot::host
