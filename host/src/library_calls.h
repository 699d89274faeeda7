// The host's calls into libveldot: painting random key strips and running a renderer in place.
#pragma once

#include <cstdint>
#include <vector>

#include "host_window.h"
#include "render_settings.h"

namespace veldot::host {

// Paints columns 0..stripWidth-1 of every row with dots picked at random from dots (1 to 32767
// colours) by SETKEYRAND: the same arguments always paint the same strip.
void paintRandomStrip(HostWindow& window, const std::vector<uint32_t>& dots, int stripWidth);

// Runs the renderer of settings over the window, whose key strip and depth map (in the colours
// of levelColours, one per level, settings.levelCount of them) are already drawn. settings must
// have passed checkRenderSettings and the window checkWindowSize.
void runRenderer(HostWindow& window, const RenderSettings& settings,
                 const std::vector<uint32_t>& levelColours);

}  // namespace veldot::host
