#include "repeat_distance.h"

#include <gtest/gtest.h>

#include "support/drawn_stereogram.h"

namespace {

using veldot::host::Picture;

int repeatDistance(const Picture& picture) {
  return veldot::host::findRepeatDistance(veldot::host::repeatProfile(picture));
}

TEST(RepeatDistance, IsTheFarPlanesRepeat) {
  for (int strip : {12, 40, 97}) {
    const Picture flat = fixture::drawStereogram(400, 20, strip, 1, [&](int) { return strip; });
    EXPECT_EQ(repeatDistance(flat), strip);
    // A raised band over a third of the picture does not move it, nor does the shift at which
    // both repeat (36 for 12 and 9).
    const Picture raised = fixture::drawStereogram(
        400, 20, strip, 1, [&](int x) { return x > 130 && x < 260 ? strip - strip / 4 : strip; });
    EXPECT_EQ(repeatDistance(raised), strip);
  }
  EXPECT_EQ(repeatDistance(Picture(6, 1)), 0);    // too narrow
  EXPECT_EQ(repeatDistance(Picture(200, 9)), 0);  // no dots
}

}  // namespace
