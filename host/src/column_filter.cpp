#include "column_filter.h"

#include <algorithm>

namespace veldot::host {

namespace {

// Rounded averages of sums of count channel values (count 2 to 8), by a multiplication: with
// m = ceil(2^32 / count) = (2^32 + e) / count, e < count, n * m / 2^32 exceeds n / count by
// n * e / (count * 2^32), less than 1 / count for every n below 2^16, so the floor is the same.
class Average {
 public:
  explicit Average(uint32_t count)
      : half_(count / 2), reciprocal_(((uint64_t{1} << 32) + count - 1) / count) {}
  uint32_t of(uint32_t sum) const {
    return static_cast<uint32_t>((sum + half_) * reciprocal_ >> 32);
  }

 private:
  uint32_t half_;
  uint64_t reciprocal_;
};

// One row of narrowWidth groups of K columns. Red and blue are summed side by side in the two
// halves of one word (K * 255 fits in 16 bits), green alone.
template <int K>
void narrowRow(const uint32_t* in, int narrowWidth, const Average& average, uint32_t* out) {
  for (int x = 0; x < narrowWidth; ++x, in += K) {
    uint32_t redBlue = 0, green = 0;
    for (int i = 0; i < K; ++i) {
      redBlue += in[i] & 0xFF00FFu;
      green += in[i] >> 8 & 0xFFu;
    }
    *out++ = rgb(average.of(redBlue & 0xFFFFu), average.of(green), average.of(redBlue >> 16));
  }
}

// The same for any factor: each channel summed alone.
void narrowRowAnyFactor(const uint32_t* in, int narrowWidth, int factor, uint32_t* out) {
  const auto half = static_cast<uint32_t>(factor / 2);
  const auto count = static_cast<uint32_t>(factor);
  for (int x = 0; x < narrowWidth; ++x, in += factor) {
    uint32_t red = 0, green = 0, blue = 0;
    for (int i = 0; i < factor; ++i) {
      red += redOf(in[i]);
      green += greenOf(in[i]);
      blue += blueOf(in[i]);
    }
    *out++ = rgb((red + half) / count, (green + half) / count, (blue + half) / count);
  }
}

}  // namespace

void narrowRows(const uint32_t* rows, int width, int height, int factor, uint32_t* out) {
  if (factor == 1) {  // nothing to average: the colours alone, without a division per channel
    std::transform(rows, rows + static_cast<std::size_t>(width) * height, out,
                   [](uint32_t colour) { return colour & 0xFFFFFFu; });
    return;
  }
  const int narrowWidth = width / factor;
  if (factor > 8) {
    for (int y = 0; y < height; ++y) {
      narrowRowAnyFactor(rows + static_cast<std::size_t>(y) * width, narrowWidth, factor,
                         out + static_cast<std::size_t>(y) * narrowWidth);
    }
    return;
  }
  // The oversampling factors, each with its own unrolled loop.
  using RowNarrowing = void (*)(const uint32_t*, int, const Average&, uint32_t*);
  constexpr RowNarrowing kByFactor[] = {nullptr,      nullptr,      narrowRow<2>,
                                        narrowRow<3>, narrowRow<4>, narrowRow<5>,
                                        narrowRow<6>, narrowRow<7>, narrowRow<8>};
  const Average average(static_cast<uint32_t>(factor));
  for (int y = 0; y < height; ++y) {
    kByFactor[factor](rows + static_cast<std::size_t>(y) * width, narrowWidth, average,
                      out + static_cast<std::size_t>(y) * narrowWidth);
  }
}

Picture narrowColumns(const Picture& picture, int factor) {
  Picture narrow(picture.width / factor, picture.height);
  narrowRows(picture.pixels.data(), picture.width, picture.height, factor, narrow.pixels.data());
  return narrow;
}

}  // namespace veldot::host
