/*
 * Computes five values for each pixel in one pass, held in row-major arrays that then fill the
 * summed-area tables. The yes-or-no fields are stored as 1 or 0, so a rectangle's sum is a count.
 */
#include "window_fields.h"

#include <algorithm>
#include <vector>

namespace veldot::bench {

namespace {

// The weights add up to 1, so a grey keeps its own value: 100, 100, 100 gives 100.
double lumaOf(uint32_t colour) {
  return 0.299 * host::redOf(colour) + 0.587 * host::greenOf(colour) + 0.114 * host::blueOf(colour);
}

}  // namespace

WindowFields::WindowFields(const host::Picture& picture, const MadeWith& made)
    : luma(picture.width, picture.height),
      squared(picture.width, picture.height),
      blended(picture.width, picture.height),
      same(picture.width, picture.height),
      raised(picture.width, picture.height) {
  const int width = picture.width, height = picture.height;
  const std::size_t count = picture.pixels.size();
  std::vector<double> lumas(count), squares(count), blends(count), sames(count), raises(count);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * width + x;
      const uint32_t colour = picture.pixels[i] & 0xFFFFFF;
      lumas[i] = lumaOf(colour);
      squares[i] = lumas[i] * lumas[i];
      const bool pure = std::find(made.pureColours.begin(), made.pureColours.end(), colour) !=
                        made.pureColours.end();
      blends[i] = pure ? 0 : 1;
      // The last column has no right neighbour and counts as 0; without the bound, i + 1 would be
      // the next row's first pixel.
      sames[i] = x + 1 < width && (picture.pixels[i + 1] & 0xFFFFFF) == colour ? 1 : 0;
      // Depth column 0 lies under picture column stripWidth, so strip pixels get a negative depthX
      // and are never raised.
      const int depthX = x - made.stripWidth;
      raises[i] = depthX >= 0 && depthX < made.depthWidth &&
                          made.raised[static_cast<std::size_t>(y) * made.depthWidth + depthX]
                      ? 1
                      : 0;
    }
  }
  luma.fill(lumas, width, height);
  squared.fill(squares, width, height);
  blended.fill(blends, width, height);
  same.fill(sames, width, height);
  raised.fill(raises, width, height);
}

}  // namespace veldot::bench
