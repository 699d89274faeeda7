// Finding the separations a stereogram carries: for each pixel, the distance at which its row
// repeats itself best around it. Works on random-dot and textured stereograms whose repeating
// pixels are equal or, after the oversampling filter, close in colour.
#pragma once

#include <vector>

#include "level_separation.h"
#include "veldot_host.h"

namespace veldot::host {

struct SeparationSearch {
  int shortest = 1;  // the separations tried, in whole pixels, shortest >= 1
  int longest = 1;
  PairAnchor anchor = PairAnchor::kCentre;  // where a pixel sits in the pair it makes
  int halfWindow = 3;                       // pairs compared on each side of the pixel's own
  int halfHeight = 2;                       // rows compared above and below the pixel's own
};

// The search for the separations of settings' renderer: from two pixels beyond the nearest
// level's, so that it finds a neighbour on each side for its sub-pixel fit, to the strip width,
// with the renderer's pair anchor. settings must pass checkRenderSettings.
SeparationSearch separationSearchFor(const RenderSettings& settings);

// Per pixel, row-major, the separation of the pair the pixel makes (see PairAnchor) where its
// row matches itself best over the window of pairs around it, in its own row and the rows
// beside it (a depth map changes little from row to row, and each row has dots of its own), refined
// to a fraction of a pixel between neighbouring shifts; 0 where no separation searched gives a pair
// inside the row. Of equally good separations the longest wins: the far plane is the likelier
// surface.
std::vector<float> findSeparations(const Picture& picture, const SeparationSearch& search);

// How well search explains picture: the mean, over the pixels of every rowStep-th row that get a
// separation, of the cost of the best one in their own row (0 when every window repeats
// exactly; colour differences summed over the channels).
double meanLeastCost(const Picture& picture, const SeparationSearch& search, int rowStep);

}  // namespace veldot::host
