// What the host does around the library's renderers so that every picture keeps its secret and
// its depth: the renderers stay as they are, the window they are handed changes.
#pragma once

#include "render_settings.h"

namespace veldot::host {

struct WindowShaping {
  // doit2 only: depth pixels that one eye cannot see get a level whose pair links nothing
  // (see hideOccludedLevels).
  bool hideSurfaces = false;
  // rdsgen method 3 resolves its links only right of the strip, so a pair whose left pixel lies
  // in the strip is never held: the first half strip of depth would show noise. A far-plane
  // margin of half a strip between the strip and the depth map takes those pairs, and is cropped
  // off the finished picture with as many of the strip's first columns (see leftMarginWidth).
  bool leftMargin = false;
  // Patterned oversampled pictures (and random-dot ones without scatteredDots): each row's key
  // strip is turned by a random number of the K columns a dot covers, so that the far plane's
  // dots straddle column groups as often as every other surface's do.
  bool dotPhase = false;
  // Random-dot pictures, at every factor: each row's strip dots scattered as a curved surface
  // scatters them (see paintScatteredStripRow). A sloped surface stretches, squeezes and moves
  // dots by fractions of a pixel, and the plain or turned strip's far plane does neither, which
  // told one eye the surfaces apart; scattered, the far plane varies as they do.
  bool scatteredDots = false;
};

// What the command's pictures get for settings at oversample, with hidden-surface removal
// asked for or not.
WindowShaping shapingFor(const RenderSettings& settings, int oversample, bool hideSurfaces);

// The margin's width, in picture columns, for settings: half the strip, rounded up, for rdsgen
// method 3; 0 for the others, whose pairs are held wherever they lie.
int leftMarginWidth(const RenderSettings& settings);

// The number of wide columns, 0 .. factor - 1, by which row y's key strip is turned.
int dotPhaseOf(int y, int factor);

}  // namespace veldot::host
