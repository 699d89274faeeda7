#include "repeat_distance.h"

#include <algorithm>

#include "colour_distance.h"

namespace veldot::host {

namespace {

constexpr int kShortestRepeat = 4;
// Pixels compared per shift: enough rows to tell, whatever the picture's size.
constexpr int kSampledPixels = 1 << 16;
// Repeats whose closeness lies this near the best count as equally good.
constexpr double kAsClose = 0.02;
// A repeat must be this much closer than chance, and than the shifts two pixels beside it.
constexpr double kStandsOut = 0.05;
// The multiples of the far plane looked through for the best repeat.
constexpr int kMostFolds = 4;

const uint32_t* rowOf(const Picture& picture, int y) {
  return picture.pixels.data() + static_cast<std::size_t>(y) * picture.width;
}

// How closely the pixels of the sampled rows match the ones shift to their right: 1 minus their
// mean colour difference as a share of the largest.
double closenessAt(const Picture& picture, int rowStep, int shift) {
  long long distance = 0;
  long long count = 0;
  for (int y = 0; y < picture.height; y += rowStep) {
    const uint32_t* row = rowOf(picture, y);
    for (int x = 0; x + shift < picture.width; ++x) {
      distance += colourDistance(row[x], row[x + shift]);
    }
    count += std::max(0, picture.width - shift);
  }
  if (count == 0) return 0;
  return 1 - static_cast<double>(distance) / (static_cast<double>(count) * kMostColourDistance);
}

}  // namespace

RepeatProfile repeatProfile(const Picture& picture) {
  RepeatProfile profile;
  const int longest = picture.width / 2;
  if (longest < kShortestRepeat || picture.height <= 0) return profile;
  const int rows = std::clamp(kSampledPixels / picture.width, 1, picture.height);
  const int rowStep = std::max(1, picture.height / rows);
  profile.closeness.assign(static_cast<std::size_t>(longest) + 1, 0.0);
  for (int shift = kShortestRepeat; shift <= longest; ++shift) {
    profile.closeness[static_cast<std::size_t>(shift)] = closenessAt(picture, rowStep, shift);
  }
  std::vector<double> sorted(profile.closeness.begin() + kShortestRepeat, profile.closeness.end());
  std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
  profile.chance = sorted[sorted.size() / 2];
  return profile;
}

int findRepeatDistance(const RepeatProfile& profile) {
  if (profile.closeness.empty()) return 0;
  auto at = [&](int shift) { return profile.closeness[static_cast<std::size_t>(shift)]; };
  // The far plane is the commonest surface, so rows match themselves best at its repeat distance
  // or a multiple of it: of shifts about as good as the best, the shortest. Closeness rather
  // than exact matches, so that a far plane at a fraction of a pixel (an oversampled cross-eyed
  // picture) still stands out at the whole shifts beside it.
  const double closest = *std::max_element(profile.closeness.begin(), profile.closeness.end());
  if (closest - profile.chance < kStandsOut) return 0;  // no shift beats chance
  int best = kShortestRepeat;
  while (at(best) < closest - kAsClose) ++best;
  // A shift that two surfaces share (12 and 9 both repeat at 36), or the whole multiple of a
  // fractional far plane (73.5 at 147), can match best; the far plane then still stands out at
  // a fraction of it, whole or rounded either way.
  for (bool folded = true; folded;) {
    folded = false;
    const double standsOut = profile.chance + (at(best) - profile.chance) / 3;
    int fraction = 0;
    for (int fold = 2; fold <= kMostFolds; ++fold) {
      for (int shift : {best / fold, (best + fold - 1) / fold}) {
        if (shift < kShortestRepeat || at(shift) < standsOut) continue;
        if (fraction == 0 || at(shift) > at(fraction)) fraction = shift;
      }
    }
    if (fraction != 0) best = fraction, folded = true;
  }
  // Dots are a pixel or a few wide, so a repeat is a peak: two pixels either side, the rows no
  // longer match. Pictures without dots match best at the shortest shifts and fade from there.
  if (best - 2 < kShortestRepeat || best + 2 >= static_cast<int>(profile.closeness.size()) ||
      at(best) - std::max(at(best - 2), at(best + 2)) < kStandsOut) {
    return 0;
  }
  return best;
}

}  // namespace veldot::host
