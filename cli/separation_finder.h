// Finding the separations a stereogram carries: for each pixel, the distance at which its row
// repeats itself best around it. Works on random-dot and textured stereograms whose repeating
// pixels are equal or, after the oversampling filter, close in colour.
#pragma once

#include <vector>

#include "level_separation.h"
#include "picture.h"

namespace veldot::cli {

// How closely a stereogram's rows match themselves at each shift, sampled over enough rows to
// tell whatever its size.
struct RepeatProfile {
  // By shift, 0 .. width / 2: 1 minus the mean colour difference between the pixels and the
  // ones shift to their right, as a share of the largest (1 for an exact repeat); 0 below 4.
  std::vector<double> closeness;
  // The median closeness: what shifts at which nothing repeats reach.
  double chance = 0;
};

// Empty when the picture is under 8 pixels wide.
RepeatProfile repeatProfile(const Picture& picture);

// The repeat distance of the far plane, taken to be the commonest surface: the shortest shift
// that matches about as closely as the best, folded back to the far plane's own when the best
// is a multiple of it. 0 when no shift matches clearly better than chance, or the best is no
// peak above the shifts two pixels either side (a picture without dots).
int findRepeatDistance(const RepeatProfile& profile);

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

}  // namespace veldot::cli
