// Random dots for oversampled pictures that keep their secret: band-limited noise.
//
// An oversampled stereogram is rendered K times as wide and brought back down, K columns to a
// pixel. Dots a pixel wide and aligned with those groups come back pure on the far plane, while
// every surface that the depth shifts by a fraction of a pixel straddles them and turns grey: one
// eye tells the surfaces apart. Here each row of the key strip is instead a random-phase sum of
// cosines at one amplitude (evened out for the averaging of K columns), which is the same random
// texture at every shift, whole or fractional: the far plane and every surface look alike to one
// eye, and a fractional shift is a true sub-pixel move of the same dots, which is the smooth
// depth. At K = 1 it holds every frequency the pixels can, so they are plain independent dots;
// oversampled, the highest fifth is left out (see kOversampledBand). Each pixel's value is then
// mapped onto the dot colours through the noise's own distribution, each colour as common as the
// list says, with a ramp of blended shades where a dot's edge crosses a pixel.
//
// The renderers move the noise about as they would colours: each wide column of the strip holds
// the noise quantised to a 12-bit label, and narrowing sums a pixel's K labels.
#pragma once

#include <cstdint>
#include <vector>

namespace veldot::host {

class NoiseDots {
 public:
  // For a strip of strip pixels (1 or more) oversampled factor times (1 to 8), and dots (1 or more
  // colours, each with an equal share; repeat one to make it commoner).
  NoiseDots(const std::vector<uint32_t>& dots, int strip, int factor);

  // Paints the strip * factor wide columns of row y's key strip, drawn from seed: the same
  // arguments give the same labels on every machine, and any row can be painted alone.
  void paintRow(uint64_t seed, int y, uint32_t* out) const;

  // narrowWidth pixels from narrowWidth * factor wide columns at in. Whatever a renderer left
  // that is not a label (none of them does) counts as the nearest label.
  void narrowRow(const uint32_t* in, int narrowWidth, uint32_t* out) const;

 private:
  int factor_;
  int wide_;
  std::vector<float> cosines_;  // cos(2 pi j / wide) for every wide column j
  std::vector<float> gains_;    // each frequency's amplitude, index 1 up
  float toLabel_;               // from the sum of the frequencies to a label
  std::vector<uint32_t> colourOfSum_;
};

}  // namespace veldot::host
