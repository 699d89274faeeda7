/*
 * Parses with strtoll and accepts the result only if nothing but spaces follows the digits.
 */
#include "option_values.h"

#include <cerrno>
#include <cstdlib>

#include "failure.h"

namespace veldot::host {

int parseWholeNumber(const std::string& text, const std::string& option, int least, int most) {
  const char* begin = text.c_str();
  char* end = nullptr;
  // strtoll sets errno on overflow but never clears it, so an old ERANGE would reject a good
  // number.
  errno = 0;
  const long long value = std::strtoll(begin, &end, 10);
  while (*end == ' ') ++end;
  const bool number = end != begin && *end == '\0' && errno != ERANGE &&
                      text.find_first_not_of(' ') != std::string::npos;
  if (!number || value < least || value > most) {
    failUsage(option + " " + text + ": expected a whole number from " + std::to_string(least) +
              " to " + std::to_string(most));
  }
  // The value fits, having been compared with int limits while still a long long.
  return static_cast<int>(value);
}

}  // namespace veldot::host
