// Each renderer's geometry: how far apart the two pixels that show one dot lie for a depth level,
// and back from such a distance to the level.
#pragma once

#include "render_settings.h"

namespace veldot::host {

// Where a depth pixel sits in the pair of pixels that repeat one another: doit and rdsgen
// method 1 copy the pixel one separation to the left, so the depth pixel is the pair's right
// one; doit2 and rdsgen methods 2 and 3 centre the pair on it.
enum class PairAnchor { kRight, kCentre };

PairAnchor pairAnchorOf(const RenderSettings& settings);

// The separation, in whole pixels, that the renderer of settings gives a depth pixel of level
// (0 .. settings.levelCount - 1), computed as the renderer computes it:
//   doit, doit2: stripWidth - level;
//   rdsgen 1:    stripWidth - level * (stripWidth / depthDivisor) / levelCount;
//   rdsgen 2, 3: 2 * stripWidth * (d * n - level) / (2 * d * n - level), d the divisor and n the
//                level count: eyes 2 * stripWidth apart, depth of field 1 / d.
// settings must pass checkRenderSettings.
int separationOfLevel(const RenderSettings& settings, int level);

// The level, as a fraction, at which separationOfLevel without its rounding gives separation:
// stripWidth gives 0, and shorter separations give higher levels. Not limited to the levels
// settings has.
double levelOfSeparation(const RenderSettings& settings, double separation);

// How far the exact separation of a level lies, on average, from the whole one the renderer
// uses: rdsgen 2 and 3 truncate the separation, so the exact one lies up to a pixel longer
// (+0.5); rdsgen 1 truncates the shift, so it lies up to a pixel shorter (-0.5); doit and doit2
// are exact (0).
double separationRounding(const RenderSettings& settings);

}  // namespace veldot::host
