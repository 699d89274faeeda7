/*
 * Runs a row through PNG's five filters in turn and hands back the cheapest result. The raw row is
 * then kept as the row above for the next call, so one object must be given a picture's rows in
 * order from the top.
 */
#include "png_filters.h"

#include <cstdlib>

namespace veldot::image {

namespace {

enum Filter : uint8_t { kNone, kSub, kUp, kAverage, kPaeth };

// Ties go to left, then above, an order PNG fixes so that decoders pick the same byte. With left
// 10, above 20 and aboveLeft 12, p is 18, the distances are 8, 2 and 6, and above wins.
uint8_t paethPredictor(int left, int above, int aboveLeft) {
  const int p = left + above - aboveLeft;
  const int toLeft = std::abs(p - left);
  const int toAbove = std::abs(p - above);
  const int toAboveLeft = std::abs(p - aboveLeft);
  if (toLeft <= toAbove && toLeft <= toAboveLeft) return static_cast<uint8_t>(left);
  if (toAbove <= toAboveLeft) return static_cast<uint8_t>(above);
  return static_cast<uint8_t>(aboveLeft);
}

// The byte's predictor under filter, from its left, above and above-left neighbours.
uint8_t predicted(Filter filter, uint8_t left, uint8_t above, uint8_t aboveLeft) {
  switch (filter) {
    case kNone:
      return 0;
    case kSub:
      return left;
    case kUp:
      return above;
    case kAverage:
      return static_cast<uint8_t>((left + above) / 2);
    case kPaeth:
      return paethPredictor(left, above, aboveLeft);
  }
  return 0;
}

}  // namespace

PngRowFilter::PngRowFilter(std::size_t rowBytes, std::size_t pixelBytes)
    : rowBytes_(rowBytes),
      pixelBytes_(pixelBytes),
      previous_(rowBytes, 0),
      trial_(rowBytes + 1),
      best_(rowBytes + 1) {}

const uint8_t* PngRowFilter::filter(const uint8_t* row) {
  unsigned long bestCost = ~0ul;
  for (const Filter filter : {kNone, kSub, kUp, kAverage, kPaeth}) {
    trial_[0] = filter;
    unsigned long cost = 0;
    for (std::size_t i = 0; i < rowBytes_; ++i) {
      const uint8_t left = i >= pixelBytes_ ? row[i - pixelBytes_] : 0;
      const uint8_t aboveLeft = i >= pixelBytes_ ? previous_[i - pixelBytes_] : 0;
      const auto out =
          static_cast<uint8_t>(row[i] - predicted(filter, left, previous_[i], aboveLeft));
      trial_[i + 1] = out;
      // An output byte of 255 stands for -1 and costs 1; 128 costs the most, 128.
      cost += out < 128 ? out : 256u - out;
    }
    // On a tie the earlier filter stays.
    if (cost < bestCost) {
      bestCost = cost;
      best_.swap(trial_);
    }
  }
  std::copy(row, row + rowBytes_, previous_.begin());
  return best_.data();
}

}  // namespace veldot::image
