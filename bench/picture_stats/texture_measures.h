// How even a picture's texture looks, whatever it shows: the figures a viewer's eye picks up as
// streaks, bands and blotches, measured on luma in 0..1.
#pragma once

#include <cstdint>
#include <vector>

#include "veldot_host.h"

namespace veldot::bench {

// Random dots give about 3.5% / 0.0006 / 0.05 at a few hundred pixels a side.
struct TextureFigures {
  // Binarised at mid grey, the share of pixels in a one-colour horizontal run of kLongRun or
  // more, and the longest run.
  double longRunShare = 0;
  int longestRun = 0;
  // The standard deviation over columns of the column means of the 9 x 9 local contrast (the
  // luma's standard deviation in the window): a contrast that swings from column to column.
  double contrastWave = 0;
  // The standard deviation of the picture blurred with a Gaussian of sigma 2.5: how unevenly the
  // dots' brightness is spread at the scale of a few dots.
  double blurredDeviation = 0;
  // The standard deviation of the row means, and the largest difference between neighbouring
  // rows' means: rows that run bright or dark across the picture.
  double rowMeanDeviation = 0;
  double rowMeanStep = 0;
};

inline constexpr int kLongRun = 8;

// The figures over the whole picture (the key strip included: a viewer sees it too). Windows and
// the blur are taken only where they lie wholly inside, so the picture's edges add nothing.
TextureFigures measureTexture(const host::Picture& picture);

// width x height independent dots, each one of colours with equal chance, drawn from seed: the
// texture every stereogram is compared with.
host::Picture randomDots(int width, int height, const std::vector<uint32_t>& colours,
                         uint64_t seed);

// The Gaussian of sigma 2.5 the blur uses, one side's taps normalised over both sides: taps[0]
// is the centre, taps[i] the weight i pixels away.
std::vector<double> blurTaps();

}  // namespace veldot::bench
