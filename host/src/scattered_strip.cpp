#include "scattered_strip.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "fixed_mix.h"

namespace veldot::host {

namespace {

// The zoom's local rate runs between 1 - kZoomDepth and 1 + kZoomDepth dots per dot width: dots
// from about 0.6 to 3 times their plain width, the range a curved surface stretches them over.
constexpr double kZoomDepth = 0.7;
constexpr int kZoomPeriods = 3;
// Rows over which the zoom's phase drifts from one random value to the next: a curved surface
// stretches the dots of neighbouring rows alike, and so must the far plane. Oversampled, 16 rows
// measured closest to the slopes' own. At K = 1 the drift follows the strip, and with it the
// picture's size: 8 rows left a 640-wide sphere's slopes with fewer equal neighbours than the
// far plane (sameness AUC 0.447 over 24 draws), 16 left a 300-wide picture's flat box apart
// from its far plane (0.40), a fifth of the strip keeps both inside.
int driftRows(int strip, int factor) {
  return factor > 1 ? 16 : std::clamp(strip / 5, 8, 16);
}

double randomAngle(uint32_t mixed) {
  return (mixed >> 8) * (2 * std::numbers::pi / 16777216.0);
}

// The zoom's phase on row y: a random angle every drift rows, eased from one to the next.
double zoomPhase(int y, int drift, uint32_t scatterSeed) {
  const int cell = y / drift;
  const double t = static_cast<double>(y % drift) / drift;
  const double eased = t * t * (3 - 2 * t);
  auto at = [scatterSeed](int c) {
    return randomAngle(
        fixedMix(static_cast<uint32_t>(c) * 0x9E3779B9u + 101u + scatterSeed * 0xC2B2AE35u));
  };
  return at(cell) + (at(cell + 1) - at(cell)) * eased;
}

}  // namespace

void paintScatteredStripRow(const uint32_t* stripRow, int strip, int factor, int y, uint32_t* out,
                            uint32_t scatterSeed) {
  ScatteredStrip(strip, factor, scatterSeed).paintRow(stripRow, y, out);
}

ScatteredStrip::ScatteredStrip(int strip, int factor, uint32_t scatterSeed)
    : strip_(strip),
      factor_(factor),
      wide_(strip * factor),
      scatterSeed_(scatterSeed),
      frequency_(2 * std::numbers::pi * kZoomPeriods / wide_),
      amplitude_(kZoomDepth / frequency_),
      drift_(driftRows(strip, factor)),
      sines_(static_cast<std::size_t>(wide_)),
      cosines_(static_cast<std::size_t>(wide_)),
      dotUnder_(static_cast<std::size_t>(wide_)),
      starts_(static_cast<std::size_t>(strip)) {
  for (int x = 0; x < wide_; ++x) {
    dotUnder_[static_cast<std::size_t>(x)] = x / factor;
    sines_[static_cast<std::size_t>(x)] = std::sin(frequency_ * x);
    cosines_[static_cast<std::size_t>(x)] = std::cos(frequency_ * x);
  }
}

void ScatteredStrip::paintRow(const uint32_t* stripRow, int y, uint32_t* out) {
  const uint32_t seed =
      fixedMix(static_cast<uint32_t>(y) * 0x9E3779B9u + 7u + scatterSeed_ * 0x85EBCA6Bu);
  const double phase = zoomPhase(y, drift_, scatterSeed_);
  // Dot i starts at wide column i * factor plus its own offset of 0 .. 2 * factor - 1, so a dot
  // may end up to twice its width or be covered by its neighbours, as where a slope drops or
  // repeats columns.
  const auto spread = static_cast<uint32_t>(2 * factor_);
  for (int i = 0; i < strip_; ++i) {
    starts_[static_cast<std::size_t>(i)] =
        i * factor_ +
        static_cast<int>(fixedMix(seed ^ (static_cast<uint32_t>(i) * 0x27D4EB2Fu)) % spread);
  }
  // The zoomed column is floor(x + amplitude * sin(frequency * x + phase)). The angle sum from
  // the tables is off the sine libm gives by far less than kDoubt / amplitude, so its floor is
  // the same unless it lies within kDoubt of a whole column; only then is the sine itself asked.
  constexpr double kDoubt = 1e-7;
  const double sinPhase = std::sin(phase);
  const double cosPhase = std::cos(phase);
  for (int x = 0; x < wide_; ++x) {
    const auto at = static_cast<std::size_t>(x);
    const double near = x + amplitude_ * (sines_[at] * cosPhase + cosines_[at] * sinPhase);
    // Its floor by truncation (it lies within a strip of the row's columns, well inside int).
    int position = static_cast<int>(near);
    position -= near < position ? 1 : 0;
    const double fraction = near - position;
    if (fraction < kDoubt || fraction > 1 - kDoubt) {
      position = static_cast<int>(std::floor(x + amplitude_ * std::sin(frequency_ * x + phase)));
    }
    // At most amplitude (less than the strip) off the row's own columns: one wrap at most.
    if (position < 0) position += wide_;
    if (position >= wide_) position -= wide_;
    // The dot under the position, or the one before where this dot starts later: worked out
    // without a division or a branch, as the row's dots fall at random.
    int dot = dotUnder_[static_cast<std::size_t>(position)];
    dot -= position < starts_[static_cast<std::size_t>(dot)] ? 1 : 0;
    dot += dot < 0 ? strip_ : 0;
    out[x] = stripRow[dot];
  }
}

}  // namespace veldot::host
