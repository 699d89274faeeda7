/*
 * Builds a reference picture with known depth by copying pixels along each row. The separations
 * are made whole before visibility is worked out and before the copying, so the returned MadeWith
 * describes exactly this picture.
 */
#include "plain_stereogram.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace veldot::bench {

PlainStereogram plainStereogram(const MadeWith& like, uint64_t seed) {
  PlainStereogram plain{{}, like};
  MadeWith& made = plain.made;
  made.pairCentred = false;
  for (float& separation : made.separations) {
    // From 1 to the strip's width, the copied pixel lies to the left, already written, and never
    // before column 0.
    separation = std::clamp(std::round(separation), 1.0f, static_cast<float>(made.stripWidth));
  }
  made.seenByBoth = seenByBothEyes(made, false);
  const int width = made.stripWidth + made.depthWidth;
  plain.picture = host::Picture(width, made.depthHeight);
  std::mt19937_64 random(seed);
  std::uniform_int_distribution<std::size_t> pick(0, made.pureColours.size() - 1);
  for (int y = 0; y < made.depthHeight; ++y) {
    for (int x = 0; x < made.stripWidth; ++x)
      plain.picture.at(x, y) = made.pureColours[pick(random)];
    for (int x = made.stripWidth; x < width; ++x) {
      const auto separation = static_cast<int>(
          made.separations[static_cast<std::size_t>(y) * made.depthWidth + (x - made.stripWidth)]);
      plain.picture.at(x, y) = plain.picture.at(x - separation, y);
    }
  }
  return plain;
}

}  // namespace veldot::bench
