/*
 * Pins the 16-bit arithmetic helpers at compile time, so a wrong result stops the build.
 */
#include <gtest/gtest.h>

#include "arith/word16.h"

namespace {

using namespace veldot;

TEST(Word16, WrapsAndTruncatesLikeASixteenBitMachine) {
  static_assert(cut16(42000) == -23536);
  static_assert(cut16(65536 + 5) == 5);
  static_assert(add16(32767, 1) == -32768);
  static_assert(sub16(-32768, 1) == 32767);
  // The product 42000 wraps to 42000 - 65536 = -23536.
  static_assert(mul16(30, 1400) == -23536);
  static_assert(div16(-23536, 40) == -588);  // toward zero, not -589
  static_assert(div16(-7, 2) == -3);
  // The quotient 32768 is one past the largest int16_t and wraps.
  static_assert(div16(-32768, -1) == -32768);
  static_assert(halfDown16(-7) == -4);
  static_assert(halfDown16(37) == 18);
  static_assert(halfTruncated16(-7) == -3);
  SUCCEED();
}

}  // namespace
