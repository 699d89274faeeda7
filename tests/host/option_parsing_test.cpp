/*
 * Feeds option text to the colour-list and whole-number parsers, checking the values read from
 * good input and, through usageMessage, the error text for bad input.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "colour_list.h"
#include "option_values.h"
#include "veldot_host.h"

namespace {

using veldot::host::rgb;

TEST(ColourList, ReadsHexShortHexAndNamesInOrder) {
  // Short hex doubles each digit, so #0f8 reads as 00 ff 88, which is 0, 255, 136.
  EXPECT_EQ(veldot::host::parseColourList("black, WHITE,#ff8000,#0f8", "--dots"),
            (std::vector<uint32_t>{rgb(0, 0, 0), rgb(255, 255, 255), rgb(255, 128, 0),
                                   rgb(0, 255, 136)}));
}

template <typename Call>
std::string usageMessage(Call call) {
  try {
    call();
  } catch (const veldot::host::Error& failure) {
    EXPECT_EQ(failure.kind(), veldot::host::ErrorKind::kUsage);
    return failure.what();
  }
  // Reached only when nothing was thrown; this text matches no expected message, so wrongly
  // accepted input fails the test.
  return "accepted";
}

TEST(ColourList, NamesTheOptionAndTheBadEntry) {
  for (const std::string list : {"", "black,", "#12345", "#gggggg", "pink"}) {
    const std::string message =
        usageMessage([&] { veldot::host::parseColourList(list, "--dots"); });
    EXPECT_EQ(message.rfind("--dots: '", 0), 0u) << list << ": " << message;
    EXPECT_NE(message.find("use #rrggbb"), std::string::npos) << message;
  }
}

TEST(WholeNumbers, AcceptsOnlyWholeNumbersInTheirRange) {
  EXPECT_EQ(veldot::host::parseWholeNumber(" +12 ", "--levels", 1, 20), 12);
  // 0 and 21 sit just outside the range, and the twenty-digit number is too large even for 64
  // bits.
  for (const std::string text : {"", "abc", "12x", "1.5", "0", "21", "99999999999999999999"}) {
    EXPECT_EQ(usageMessage([&] { veldot::host::parseWholeNumber(text, "--levels", 1, 20); }),
              "--levels " + text + ": expected a whole number from 1 to 20");
  }
}

}  // namespace
