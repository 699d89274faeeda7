// What the host does around the library's renderers so that every picture keeps its secret and
// its depth: the renderers stay as they are, the window they are handed changes.
#pragma once

#include <cstdint>

#include "render_settings.h"

namespace veldot::host {

struct WindowShaping {
  // doit2 only: depth pixels that one eye cannot see get a level whose pair links nothing
  // (see hideOccludedLevels).
  bool hideSurfaces = false;
  // A margin of half a strip between the strip and the depth map, continuing each row's first
  // depth column, cropped off the finished picture with as many of the strip's first columns
  // (see leftMarginWidth). rdsgen method 3 holds no pair whose left pixel lies in the strip, and
  // doit2 never links the strip's first half, so without it the first half strip of depth showed
  // noise (method 3) or false matches a fifth longer than the far plane (doit2). Continuing the
  // first column, rather than a far-plane margin, leaves no depth edge there for a pair to
  // straddle: a surface touching the left edge (a ramp) comes out as faithful there as anywhere.
  bool leftMargin = false;
  // Patterned oversampled pictures: each row's key strip is turned by a random number of the K
  // columns a dot covers, so that the far plane's dots straddle column groups as often as every
  // other surface's do.
  bool dotPhase = false;
  // Random-dot pictures: the strip is band-limited noise (see noise_dots.h), the same texture
  // under every shift the depth makes, whole or fractional. Without it the strip's dots are the
  // library's, a pixel wide and aligned, and columns are averaged.
  bool noiseDots = false;
  // The draw of those dots (0: the command's own when no seed is asked for).
  uint64_t dotSeed = 0;
};

// What the command's pictures get for settings at oversample, with hidden-surface removal
// asked for or not, and the draw of their dots.
WindowShaping shapingFor(const RenderSettings& settings, int oversample, bool hideSurfaces,
                         uint64_t dotSeed = 0);

// The margin's width, in picture columns, that the command's pictures get for settings: half the
// strip, rounded up, for doit2 and rdsgen method 3; 0 for the others, whose pairs are held
// wherever they lie.
int leftMarginWidth(const RenderSettings& settings);

// The width of a margin where there is one: half the strip, rounded up, so that no centred pair
// of the depth map at the far plane's separation (the strip's) reaches into the strip.
int halfStripMargin(const RenderSettings& settings);

// The number of wide columns, 0 .. factor - 1, by which row y's key strip is turned.
int dotPhaseOf(int y, int factor);

}  // namespace veldot::host
