/*
 * Compares picture dimensions with the limits before the work that depends on them, and reports a
 * breach with the numbers involved and what to change. The pixel limit comes from the option text
 * or a default; the height limit for guide dots is fixed.
 */
#include "picture_size.h"

#include <cstdint>

#include "failure.h"
#include "guide_dots.h"
#include "typed_options.h"
#include "veldot_host.h"

namespace veldot::host {

namespace {

// More than this has no use: no picture has more pixels than its sides allow.
constexpr int kMostMaxPixels = kMaxPictureSide * kMaxPictureSide;

}  // namespace

// Absent text gives kDefaultMaxPixels.
int maxPixelsOption(const std::optional<std::string>& text) {
  return numberOption(text, "--max-pixels", 1, kMostMaxPixels).value_or(kDefaultMaxPixels);
}

void checkPictureSize(const std::string& subject, int width, int height,
                      const std::optional<std::string>& maxPixels) {
  const int most = maxPixelsOption(maxPixels);
  // Widened before multiplying, since the sides come from a header and their product may not fit
  // an int: 65536 x 65536 is 2 to the power 32. A picture of exactly the limit passes.
  const int64_t pixels = int64_t{width} * height;
  if (pixels > most) {
    failInputOutput(subject + " is " + std::to_string(width) + "x" + std::to_string(height) +
                    " = " + std::to_string(pixels) + " pixels, more than --max-pixels " +
                    std::to_string(most) + "; give a larger --max-pixels to take it");
  }
}

void checkGuideDotsFit(const std::string& subject, int height, int stripWidth) {
  // The dots add three diameters to the height: with a diameter of 10, a picture 500 rows high
  // becomes 530.
  const int64_t withDots = int64_t{height} + 3 * int64_t{guideDotDiameter(stripWidth)};
  if (withDots > kMaxPictureSide) {
    failInputOutput(subject + " is " + std::to_string(height) +
                    " pixels high; with --guide-dots the stereogram would be " +
                    std::to_string(withDots) + ", more than the " +
                    std::to_string(kMaxPictureSide) +
                    " rows veldot reads back: leave out --guide-dots or use a lower picture");
  }
}

}  // namespace veldot::host
