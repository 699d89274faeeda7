// The two ways the host makes a stereogram: from a depth picture, and in place over a picture
// that already holds a key strip and a depth map in level colours.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "render_settings.h"
#include "veldot_host.h"
#include "window_shaping.h"

namespace veldot::host {

// What the key strip is painted with: random dots picked from dots by the library, or, when
// there is one, the pattern picture (see patternStrip).
struct KeyStrip {
  std::vector<uint32_t> dots;
  std::optional<Image> pattern;
};

// The stereogram of depth, stripWidth + depth.width wide and depth.height high: a window gets
// the key strip at its left and the depth levels (see depthLevels) right of it, and the
// renderer runs over it. With an oversample factor K above 1 the window is K times as wide, with
// the settings of oversampledSettings: the strip is painted at stripWidth and each dot widened
// to K pixels, each depth pixel covers K columns, and the finished rows are averaged back down K
// columns to a pixel (narrowColumns). A flat far plane comes out exactly as with K = 1. Tall
// pictures are rendered in bands of rows, which changes nothing: every row is rendered alone.
// settings must have passed checkRenderSettings, the window checkWindowSize and the factor
// checkOversample; key.dots must hold 1 to 32767 colours when there is no pattern. shaping
// adds what WindowShaping says; the plain window by default.
Picture renderStereogram(const Image& depth, const RenderSettings& settings, const KeyStrip& key,
                         bool invert, int oversample = 1, const WindowShaping& shaping = {});

// picture as the library sees a host's window, rendered in place: its colours (high byte 0) are
// the pixels, levelColours (settings.levelCount of them, high byte 0) the level table. The same
// preconditions hold.
Picture renderInPlace(const Picture& picture, const RenderSettings& settings,
                      const std::vector<uint32_t>& levelColours);

}  // namespace veldot::host
