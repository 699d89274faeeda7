// From a stereogram back to the depth picture it was rendered from.
#pragma once

#include "render_settings.h"
#include "veldot_host.h"
#include "view_style.h"

namespace veldot::host {

// The depth map of stereogram, rendered for view with settings (as given before oversampling)
// at oversample times the width: (stereogram.width - stripWidth) x stereogram.height, grey,
// level 0 (the far plane) black and the nearest level white, brighter nearer, to a fraction of
// a level where the separations allow. Each depth pixel's separation is found where the
// renderer put its pair (see separationSearchFor) and taken back through the geometry the
// renderer used (oversampledSettings, levelOfSeparation), as the middle of the levels that
// round to it; for view cross the depth is inverted back. Pixels without a pair inside the row
// are black. settings must pass checkRenderSettings and oversample checkOversample, and the
// stereogram must be wider than the strip.
Picture revealDepth(const Picture& stereogram, const RenderSettings& settings, int oversample,
                    ViewStyle view);

}  // namespace veldot::host
