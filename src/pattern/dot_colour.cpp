/*
 * Turns one random draw into a dot: 16300 gives black, 16301 white.
 */
#include "pattern/dot_colour.h"

#include "pattern/random_source.h"

namespace veldot {

COLORREF randomDot() {
  return nextRandom() > kDotThreshold ? kWhite : kBlack;
}

}  // namespace veldot
