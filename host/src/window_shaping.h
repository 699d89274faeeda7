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
  // Patterned oversampled pictures (and random-dot ones without scatteredDots): each row's key
  // strip is turned by a random number of the K columns a dot covers, so that the far plane's
  // dots straddle column groups as often as every other surface's do.
  bool dotPhase = false;
  // Random-dot pictures, at every factor: each row's strip dots scattered as a curved surface
  // scatters them (see paintScatteredStripRow). A sloped surface stretches, squeezes and moves
  // dots by fractions of a pixel, and the plain or turned strip's far plane does neither, which
  // told one eye the surfaces apart; scattered, the far plane varies as they do.
  bool scatteredDots = false;
  // Another draw of the scatter's random choices, for measuring how much the pictures' figures
  // owe to one draw (0: the command's own).
  uint32_t scatterSeed = 0;
};

// What the command's pictures get for settings at oversample, with hidden-surface removal
// asked for or not.
WindowShaping shapingFor(const RenderSettings& settings, int oversample, bool hideSurfaces);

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
