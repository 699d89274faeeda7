/*
 * Checks how option text becomes colours and whole numbers, and that unusable text is a usage
 * error whose message names the option. Both rejection tests turn the thrown Failure into its
 * message through one helper.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "colour_list.h"
#include "failure.h"
#include "option_values.h"
#include "picture.h"

namespace {

using veldot::cli::Failure;
using veldot::cli::rgb;

TEST(ColourList, ReadsHexShortHexAndNamesInOrder) {
  EXPECT_EQ(veldot::cli::parseColourList("black, WHITE,#ff8000,#0f8", "--dots"),
            (std::vector<uint32_t>{rgb(0, 0, 0), rgb(255, 255, 255), rgb(255, 128, 0),
                                   rgb(0, 255, 136)}));
}

// Gives "accepted" when nothing is thrown, which matches no expected message, so a bad value let
// through fails the caller's check.
template <typename Call>
std::string usageMessage(Call call) {
  try {
    call();
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code(), veldot::cli::ExitCode::kUsage);
    return failure.what();
  }
  return "accepted";
}

TEST(ColourList, NamesTheOptionAndTheBadEntry) {
  for (const std::string list : {"", "black,", "#12345", "#gggggg", "pink"}) {
    const std::string message = usageMessage([&] { veldot::cli::parseColourList(list, "--dots"); });
    EXPECT_EQ(message.rfind("--dots: '", 0), 0u) << list << ": " << message;
    EXPECT_NE(message.find("use #rrggbb"), std::string::npos) << message;
  }
}

TEST(WholeNumbers, AcceptsOnlyWholeNumbersInTheirRange) {
  EXPECT_EQ(veldot::cli::parseWholeNumber(" +12 ", "--levels", 1, 20), 12);
  // 0 and 21 sit just outside the range 1 to 20, and the last text is too large for a 64-bit
  // integer.
  for (const std::string text : {"", "abc", "12x", "1.5", "0", "21", "99999999999999999999"}) {
    EXPECT_EQ(usageMessage([&] { veldot::cli::parseWholeNumber(text, "--levels", 1, 20); }),
              "--levels " + text + ": expected a whole number from 1 to 20");
  }
}

}  // namespace
