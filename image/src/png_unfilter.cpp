#include "png_unfilter.h"

#include <cstdlib>

namespace veldot::image {

namespace {

// Of left, above and upper left, the one nearest left + above - upperLeft, ties in that order;
// written without branches, which the data would mispredict.
uint8_t paeth(int left, int above, int upperLeft) {
  const int toLeft = std::abs(above - upperLeft);
  const int toAbove = std::abs(left - upperLeft);
  const int toUpperLeft = std::abs(left + above - 2 * upperLeft);
  const int aboveOrUpperLeft = toAbove <= toUpperLeft ? above : upperLeft;
  return static_cast<uint8_t>(toLeft <= toAbove && toLeft <= toUpperLeft ? left : aboveOrUpperLeft);
}

// Sums wrap modulo 256, as the filters define them.
uint8_t plus(uint8_t a, unsigned b) {
  return static_cast<uint8_t>(a + b);
}

}  // namespace

bool unfilterRow(uint8_t type, uint8_t* row, const uint8_t* previous, std::size_t rowBytes,
                 std::size_t pixelBytes) {
  const std::size_t first = pixelBytes < rowBytes ? pixelBytes : rowBytes;
  switch (type) {
    case 0:
      return true;
    case 1:
      for (std::size_t i = pixelBytes; i < rowBytes; ++i)
        row[i] = plus(row[i], row[i - pixelBytes]);
      return true;
    case 2:
      for (std::size_t i = 0; i < rowBytes; ++i) row[i] = plus(row[i], previous[i]);
      return true;
    case 3:
      for (std::size_t i = 0; i < first; ++i) row[i] = plus(row[i], previous[i] / 2u);
      for (std::size_t i = pixelBytes; i < rowBytes; ++i) {
        row[i] = plus(row[i], (unsigned{row[i - pixelBytes]} + previous[i]) / 2u);
      }
      return true;
    case 4:
      // With no pixel to the left, Paeth's choice is always the byte above.
      for (std::size_t i = 0; i < first; ++i) row[i] = plus(row[i], previous[i]);
      for (std::size_t i = pixelBytes; i < rowBytes; ++i) {
        row[i] = plus(row[i], paeth(row[i - pixelBytes], previous[i], previous[i - pixelBytes]));
      }
      return true;
    default:
      return false;
  }
}

}  // namespace veldot::image
