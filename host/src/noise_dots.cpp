#include "noise_dots.h"

#include <algorithm>
#include <cmath>

#include "portable_math.h"

namespace veldot::host {

namespace {

constexpr uint32_t kLabels = 4096;
// Columns worked side by side in the noise's sum, as one vector of the compiler's (GCC's and
// Clang's vector extension, which lowers it to whatever registers the target has, the same
// operations in the same order).
constexpr int kLanes = 8;
using Lanes = float __attribute__((vector_size(kLanes * sizeof(float))));
constexpr uint32_t kTopLabel = kLabels - 1;
// Labels span the pixel noise from -kSpan to +kSpan standard deviations; beyond is 1 in 16000.
constexpr double kSpan = 4.0;
// Where a pixel's noise lies within this many standard deviations of a boundary between two
// colours' shares, it takes the shade between them: about two pixels in five, those a dot's edge
// crosses. The shades carry the sub-pixel depth: a fractional shift of a two-colour picture shows
// only which pixel an edge fell in. A quarter of a deviation left a ramp rougher (0.21 pixel RMS
// from a straight line, against 0.12 here) and the demo 2 points less faithful; a full one fades
// the dots (their blurred deviation a fifth below random dots') and shows one eye where chains
// of pairs join the noise from two places (more shades there).
constexpr double kEdgeRamp = 0.5;
// Oversampled pictures hold the frequencies up to this share of the pixels' Nyquist limit. A
// renderer's fractional shift of the noise is a true one, but a viewer (and a decoder) sees it
// through neighbouring pixels, which the highest frequencies fool: at the full limit a ramp
// decoded 0.16 pixel RMS from a straight line however wide the shades. Lower, the dots clump:
// at 0.75 7% of the pixels lie in one-colour runs of 8 or more, at 0.8 5% (random dots 3.5%).
constexpr double kOversampledBand = 0.8;

constexpr double kShadeSteps = 15;

// splitmix64: small, fast, and the same on every platform.
uint64_t nextRandom(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15u);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

// A shade weight of the way from one colour to another, in steps of a fifteenth: with black and
// white the shades are the 16 greys of a 4-bit picture, and a PNG holds them at 4 bits a pixel.
uint32_t mix(uint32_t from, uint32_t to, double weight) {
  weight = std::round(weight * kShadeSteps) / kShadeSteps;
  uint32_t mixed = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const double a = from >> shift & 0xFF, b = to >> shift & 0xFF;
    mixed |= static_cast<uint32_t>(std::lround(a + (b - a) * weight)) << shift;
  }
  return mixed;
}

// The colour of a pixel whose noise is z standard deviations: the colours share the normal
// distribution equally, with the ramp across each boundary at factor above 1 (at 1 the dots
// cannot straddle pixels, and plain dots are what a whole-pixel picture wants).
uint32_t colourOfNoise(const std::vector<uint32_t>& dots, const std::vector<double>& boundaries,
                       double ramp, double z) {
  std::size_t index = 0;
  while (index < boundaries.size() && z >= boundaries[index]) ++index;
  const uint32_t colour = dots[index] & 0xFFFFFFu;
  if (ramp == 0) return colour;
  if (index > 0 && z - boundaries[index - 1] < ramp) {
    const double weight = 0.5 + (z - boundaries[index - 1]) / (2 * ramp);
    return mix(dots[index - 1] & 0xFFFFFFu, colour, weight);
  }
  if (index < boundaries.size() && boundaries[index] - z < ramp) {
    const double weight = 0.5 + (boundaries[index] - z) / (2 * ramp);
    return mix(dots[index + 1] & 0xFFFFFFu, colour, weight);
  }
  return colour;
}

}  // namespace

NoiseDots::NoiseDots(const std::vector<uint32_t>& dots, int strip, int factor)
    : factor_(factor), wide_(strip * factor) {
  cosines_.resize(static_cast<std::size_t>(wide_));
  for (int j = 0; j < wide_; ++j) {
    // Folded into the first half turn, where the series is most exact.
    const double turn = static_cast<double>(j) / wide_;
    cosines_[j] = static_cast<float>(turn <= 0.5 ? portableCos(2 * kPi * turn)
                                                 : portableCos(2 * kPi * (1 - turn)));
  }
  // The frequencies the strip's pixels hold, 1 to (strip - 1) / 2 cycles round it (at factor 1
  // all of them, so the pixels are plain independent dots), at one amplitude after the average
  // of factor columns. No row is brighter or darker than another: there is no frequency 0, and
  // the Nyquist one, whose phase the pixels would see, is left out.
  const int all = (strip - 1) / 2;
  const int frequencies =
      factor == 1 ? all : std::max(std::min(all, 1), static_cast<int>(all * kOversampledBand));
  gains_.assign(static_cast<std::size_t>(frequencies) + 1, 0.0f);
  for (int k = 1; k <= frequencies; ++k) {
    const double response =
        factor == 1 ? 1.0 : portableSin(kPi * k / strip) / (factor * portableSin(kPi * k / wide_));
    gains_[k] = static_cast<float>(1 / response);
  }
  // Each frequency adds a variance of 1/2 to the pixels.
  const double deviation = frequencies > 0 ? std::sqrt(frequencies / 2.0) : 1.0;
  toLabel_ = static_cast<float>(kLabels / (2 * kSpan * deviation));

  std::vector<double> boundaries;
  for (std::size_t i = 1; i < dots.size(); ++i)
    boundaries.push_back(normalQuantile(static_cast<double>(i) / dots.size()));
  const double ramp = factor > 1 ? kEdgeRamp : 0;
  colourOfSum_.resize(static_cast<std::size_t>(factor) * kTopLabel + 1);
  for (std::size_t sum = 0; sum < colourOfSum_.size(); ++sum) {
    // The label's middle value is noise 0; labels are centred on their span.
    const double label = static_cast<double>(sum) / factor;
    const double z = (label + 0.5 - kLabels / 2.0) * (2 * kSpan / kLabels);
    colourOfSum_[sum] = colourOfNoise(dots, boundaries, ramp, z);
  }
}

void NoiseDots::paintRow(uint64_t seed, int y, uint32_t* out) const {
  // Each row its own stream, so rows and bands can be painted alone and in any order.
  uint64_t state = seed * 0xD1B54A32D192ED03u ^ static_cast<uint64_t>(y) * 0x8CB92BA72F3D8DD7u;
  // Whole blocks of kLanes columns, the last one running past the strip into room of its own.
  const int blocks = (wide_ + kLanes - 1) / kLanes;
  std::vector<Lanes> noise(static_cast<std::size_t>(blocks), Lanes{});
  for (std::size_t k = 1; k < gains_.size(); ++k) {
    // A random phase in whole wide columns: the noise is then the same under any shift the
    // renderers make.
    const auto phase =
        static_cast<int>(((nextRandom(state) >> 32) * static_cast<uint64_t>(wide_)) >> 32);
    const auto step = static_cast<long long>(k);
    auto cosineAt = [&](long long x) {
      const long long index = ((phase + step * x) % wide_ + wide_) % wide_;
      return cosines_[static_cast<std::size_t>(index)];
    };
    // cos(a + 2b) = 2 cos b cos(a + b) - cos a, kLanes columns apart in every lane: the lanes
    // start from the table and go on by the recurrence, side by side in vector registers.
    Lanes current, previous;
    for (int i = 0; i < kLanes; ++i) {
      current[i] = cosineAt(i);
      previous[i] = cosineAt(i - kLanes);
    }
    const float twiceStepCosine = 2 * cosines_[static_cast<std::size_t>(step * kLanes % wide_)];
    const float gain = gains_[k];
    for (int block = 0; block < blocks; ++block) {
      noise[block] += gain * current;
      const Lanes next = twiceStepCosine * current - previous;
      previous = current;
      current = next;
    }
  }
  for (int x = 0; x < wide_; ++x) {
    const float label = noise[x / kLanes][x % kLanes] * toLabel_ + kLabels / 2.0f;
    out[x] = static_cast<uint32_t>(std::clamp(label, 0.0f, static_cast<float>(kTopLabel)));
  }
}

void NoiseDots::narrowRow(const uint32_t* in, int narrowWidth, uint32_t* out) const {
  const uint32_t* colours = colourOfSum_.data();
  for (int x = 0; x < narrowWidth; ++x, in += factor_) {
    uint32_t sum = 0;
    for (int i = 0; i < factor_; ++i) sum += std::min(in[i], kTopLabel);
    out[x] = colours[sum];
  }
}

}  // namespace veldot::host
