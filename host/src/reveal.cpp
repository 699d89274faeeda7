// veldot reveal: the depth picture a stereogram was rendered from, with the options it was
// rendered with where they are known and found from its repeats where not; or, for a picture
// veldot did not make, the depth its separations show.
#include <algorithm>

#include "any_stereogram_depth.h"
#include "default_settings.h"
#include "failure.h"
#include "guide_dots.h"
#include "oversampling.h"
#include "picture_size.h"
#include "render_limits.h"
#include "revealed_depth.h"
#include "separation_range.h"
#include "stereogram_strip.h"
#include "typed_options.h"
#include "veldot_host.h"

namespace veldot::host {

namespace {

// Shared by the check on the bare size and the one on the decoded picture, so both refuse in the
// same words.
[[noreturn]] void failNoRoom(const std::string& subject, int width, int stripWidth) {
  failInputOutput(subject + " is " + std::to_string(width) + " pixels wide, no wider than its " +
                  std::to_string(stripWidth) + "-pixel key strip: there is no depth map to reveal");
}

[[noreturn]] void failNoRepeat(const std::string& subject) {
  failInputOutput(subject +
                  " repeats nowhere, so it shows no depth; is it a stereogram? (--strip-width "
                  "gives the repeat of its far plane)");
}

// stereogram below the white band that guide dots for stripWidth take: the band holds no depth.
Picture withoutGuideBand(const Picture& stereogram, int stripWidth, const std::string& subject) {
  // The band's height follows from the strip width, so that must be known first. A picture exactly
  // as high as the band is refused too, since no row would be left.
  const int band = 3 * guideDotDiameter(stripWidth);
  if (stereogram.height <= band) {
    failInputOutput(subject + " is " + std::to_string(stereogram.height) +
                    " pixels high, no higher than the guide dots' " + std::to_string(band) +
                    "-pixel band: there is no depth map to reveal");
  }
  Picture below(stereogram.width, stereogram.height - band);
  // Rows lie one after another from the top, so skipping band * width pixels drops whole rows. The
  // cast widens the product before it is multiplied.
  std::copy(stereogram.pixels.begin() + static_cast<std::ptrdiff_t>(band) * stereogram.width,
            stereogram.pixels.end(), below.pixels.begin());
  return below;
}

}  // namespace

// One such option is enough to make revealDepth work through the renderer's settings instead of
// reading bare separations. maxPixels has no say in it.
bool revealsAsVeldots(const RevealOptions& options) {
  return options.madeByVeldot || options.guideDots || options.stripWidth || options.renderer ||
         options.levels || options.method || options.depthDivisor || options.oversample;
}

// The parsed result is dropped: the call is made for the errors parsing raises, before there is a
// picture.
void checkRevealOptions(const RevealOptions& options) {
  geometryOptions(options);
}

void checkRevealPicture(const RevealOptions& options, int width, int height,
                        const std::string& subject) {
  const GeometryOptions parsed = geometryOptions(options);
  checkPictureSize(subject, width, height, options.maxPixels);
  // Only a strip width that was given can be checked from the size alone; one found from the
  // repeats has to wait for the pixels in revealDepth.
  if (parsed.given.stripWidth && width <= *parsed.given.stripWidth) {
    failNoRoom(subject, width, *parsed.given.stripWidth);
  }
}

Picture revealDepth(const Image& image, const RevealOptions& options, const std::string& subject) {
  GeometryOptions parsed = geometryOptions(options);
  checkPictureSize(subject, image.width, image.height, options.maxPixels);
  GivenSettings& given = parsed.given;
  Picture stereogram = eightBitPicture(image);
  if (!revealsAsVeldots(options)) {
    const SeparationRange range = findSeparationRange(stereogram);
    // A shortest separation of 0 stands for no repeat found.
    if (range.shortest == 0) failNoRepeat(subject);
    return anyStereogramDepth(stereogram, range, parsed.view);
  }
  if (!given.stripWidth) {
    // given refers into parsed, so a strip width found here is completed and checked below just
    // like a typed one.
    given.stripWidth = findStripWidth(stereogram, given, parsed.view);
    if (*given.stripWidth == 0) failNoRepeat(subject);
  }
  // Tested again here because the strip width may only now be known. It keeps depthWidth at 1 or
  // more: 640 pixels with a strip of 90 leave 550.
  if (stereogram.width <= *given.stripWidth)
    failNoRoom(subject, stereogram.width, *given.stripWidth);
  // Cuts rows only, so the width test above still holds.
  if (options.guideDots) stereogram = withoutGuideBand(stereogram, *given.stripWidth, subject);
  const int depthWidth = stereogram.width - *given.stripWidth;
  const RenderSettings settings = completeSettings(given, depthWidth);
  // Must come before the oversampling check and the reveal, which both work from these settings.
  checkRenderSettings(settings);
  if (parsed.oversample) checkOversample(settings, depthWidth, *parsed.oversample);
  // A factor left out is taken from the same settings and depth width as the renderer's default;
  // only a typed one goes through checkOversample.
  const int factor = parsed.oversample.value_or(defaultOversample(settings, depthWidth));
  return revealDepth(stereogram, settings, factor, parsed.view);
}

}  // namespace veldot::host
