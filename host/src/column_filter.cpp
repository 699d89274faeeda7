#include "column_filter.h"

#include <algorithm>

namespace veldot::host {

void narrowRows(const uint32_t* rows, int width, int height, int factor, uint32_t* out) {
  if (factor == 1) {  // nothing to average: the colours alone, without a division per channel
    std::transform(rows, rows + static_cast<std::size_t>(width) * height, out,
                   [](uint32_t colour) { return colour & 0xFFFFFFu; });
    return;
  }
  const auto half = static_cast<uint32_t>(factor / 2);
  const auto count = static_cast<uint32_t>(factor);
  const int narrowWidth = width / factor;
  for (int y = 0; y < height; ++y) {
    const uint32_t* in = rows + static_cast<std::size_t>(y) * width;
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
}

Picture narrowColumns(const Picture& picture, int factor) {
  Picture narrow(picture.width / factor, picture.height);
  narrowRows(picture.pixels.data(), picture.width, picture.height, factor, narrow.pixels.data());
  return narrow;
}

}  // namespace veldot::host
