// A key strip row whose dots are scattered the way a curved surface scatters them, so that the
// far plane shows one eye the same texture as every surface the renderers stretch and squeeze.
#pragma once

#include <cstdint>
#include <vector>

namespace veldot::host {

// Paints the strip * factor wide columns of row y's key strip from its strip dots stripRow:
// the dots run through a smooth zoom (three periods across the strip, the local dot width from
// about 0.6 to 3 times its plain width, the phase drifting over 16 rows) and every
// dot edge lies at its own random wide column, up to a dot further on. The row still goes once
// round the strip in order, so the far plane continues it seamlessly. strip and factor must be at
// least 1. scatterSeed picks another, equally random scatter (0: the command's).
void paintScatteredStripRow(const uint32_t* stripRow, int strip, int factor, int y, uint32_t* out,
                            uint32_t scatterSeed = 0);

// The same, row after row, for one strip, factor and scatterSeed: what every row shares is
// worked out once.
class ScatteredStrip {
 public:
  ScatteredStrip(int strip, int factor, uint32_t scatterSeed = 0);

  // paintScatteredStripRow(stripRow, strip, factor, y, out, scatterSeed), exactly.
  void paintRow(const uint32_t* stripRow, int y, uint32_t* out);

 private:
  int strip_;
  int factor_;
  int wide_;
  uint32_t scatterSeed_;
  double frequency_;
  double amplitude_;  // of the zoom's displacement, in wide columns
  int drift_;
  // sin and cos of frequency * x for every wide column x: the zoom's sine at x on any row is
  // sin(frequency * x + phase), which these give to within about 1e-14 for the row's phase.
  std::vector<double> sines_;
  std::vector<double> cosines_;
  std::vector<int> dotUnder_;  // x / factor for every wide column x
  std::vector<int> starts_;    // the row's dot starts, reused row after row
};

}  // namespace veldot::host
