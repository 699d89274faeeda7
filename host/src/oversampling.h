// Smooth depth by oversampling: the host renders the stereogram K times as wide, with K times as
// many levels, and filters every row back down (see column_filter.h), so that depth moves in
// steps of 1/K pixel instead of whole pixels.
#pragma once

#include <string>

#include "render_settings.h"

namespace veldot::host {

inline constexpr int kMaxOversample = 8;

// settings as the host renders them at factor times the width: a strip factor times as wide,
// and factor x (levelCount - 1) + 1 levels, so that the nearest level keeps its separation and
// every level of settings is one of them. The level count is capped at the renderer's limit;
// only rdsgen's products bind, and there the depth of field does not depend on the level count.
// settings must pass checkRenderSettings.
RenderSettings oversampledSettings(const RenderSettings& settings, int factor);

// The largest factor, up to kMaxOversample, at which the stereogram of settings over a depth
// map depthWidth wide still fits a window (factor x (strip + depth width) <= 32767 columns) and
// keeps at least settings.levelCount levels; 1 when no larger one does.
int largestOversample(const RenderSettings& settings, int depthWidth);

// The factor, from 1 to largestOversample, whose stereogram has the most distinct separations,
// so the finest depth; of equals, the smallest. For doit and doit2 that is the largest; for
// rdsgen methods 2 and 3, whose level products are bounded, it is often 1 or 2.
int bestOversample(const RenderSettings& settings, int depthWidth);

// The factor the command takes when none is given: bestOversample for doit and doit2, 1 for
// rdsgen. Above 1 rdsgen's pictures still let one eye tell raised surfaces from the far plane on
// some scenes (a curved scene's raised areas show more blended pixels and fewer equal
// neighbours), where at 1 they do not: finer depth is not worth the secret.
int defaultOversample(const RenderSettings& settings, int depthWidth);

// Throws a usage Error when factor is above largestOversample, saying why and what would do.
void checkOversample(const RenderSettings& settings, int depthWidth, int factor);

}  // namespace veldot::host
