// What a stereogram gives away to one eye, and how faithfully it carries its depth, measured
// against the depth map it was made from.
#pragma once

#include <cstdint>
#include <vector>

#include "veldot_host.h"

namespace veldot::bench {

// What the measures need to know of how the picture was made.
struct MadeWith {
  int stripWidth = 1;                 // columns left of the depth map
  bool pairCentred = true;            // false when the depth pixel is its pair's right one
  std::vector<float> separations;     // intended, per depth pixel, row-major, in pixels
  std::vector<uint8_t> raised;        // per depth pixel: 1 nearer than the far plane
  std::vector<uint8_t> seenByBoth;    // per depth pixel: 1 where no nearer surface hides it
  std::vector<uint32_t> pureColours;  // the key strip's dot colours
  int depthWidth = 0;
  int depthHeight = 0;
};

// Whether both eyes see each depth pixel of made (1) or a nearer one hides it from an eye (0),
// from its separations alone, its pairs centred on the pixel or ending at it.
std::vector<uint8_t> seenByBothEyes(const MadeWith& made, bool pairCentred);

// The levels plan paints depth's pixels with before oversampling, row-major.
std::vector<int16_t> depthLevelsFor(const host::StereogramPlan& plan, const host::Image& depth);

// How plan makes its stereogram of depth (as planStereogram gave it for depth's size).
MadeWith madeWith(const host::StereogramPlan& plan, const host::Image& depth);

// ROC AUC between raised and far pixels at least 4 pixels from any change of raised/far, for
// three statistics of the 9 x 9 window around each pixel; 0.5 means the statistic tells
// nothing. Above 0.5: raised pixels score higher.
struct LeakFigures {
  double contrast = 0.5;     // standard deviation of the luma
  double blended = 0.5;      // share of pixels that are none of the pure colours
  double sameness = 0.5;     // share of pixels equal to their right neighbour
  double blendedRaised = 0;  // the share itself on raised and on far pixels
  double blendedFar = 0;
  long long raisedPixels = 0;
  long long farPixels = 0;
};

LeakFigures measureLeak(const host::Picture& stereogram, const MadeWith& made);

// From an independent block-matching decoder: for each depth pixel whose pairs stay inside the
// row, the whole separation whose pair window (7 pairs over 5 rows) matches best.
struct DecodeFigures {
  double faithful = 0;         // share within a pixel of the intended separation
  double visibleFaithful = 0;  // the same among the pixels both eyes see (no separation is right
                               // for one that a nearer surface hides from an eye)
  double echoes = 0;  // share with a confident match (cost under a tenth of chance) 2+ pixels off
  double leftBandFaithful = 0;  // faithful share of the first half strip right of the key strip,
  double restFaithful = 0;      // and of the rest, on rows with raised pixels
  long long pixels = 0;
};

DecodeFigures measureDecoding(const host::Picture& stereogram, const MadeWith& made);

// What the decoder found, per stereogram pixel, row-major: the best whole separation (0 where no
// pair window fits in the row, and in the key strip) and its cost; the best of those 2 or more
// pixels off the intended separation (a rival the eyes could lock on to as well) and its cost;
// chance's mean cost.
struct DecodedPicture {
  int width = 0;
  int height = 0;
  std::vector<int> separations;
  std::vector<double> costs;
  std::vector<int> rivalSeparations;
  std::vector<double> rivalCosts;
  double chance = 1;
};

DecodedPicture decodePicture(const host::Picture& stereogram, const MadeWith& made);
DecodeFigures measureDecoding(const DecodedPicture& decoded, const MadeWith& made);

}  // namespace veldot::bench
