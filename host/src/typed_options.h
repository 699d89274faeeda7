// The options every command shares, from the text a user typed to checked values.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "default_settings.h"
#include "veldot_host.h"

namespace veldot::host {

// The number text holds, within least..most, or nothing when no text was given. Throws a usage
// Error naming option otherwise.
std::optional<int> numberOption(const std::optional<std::string>& text, const std::string& option,
                                int least, int most);

// The renderer options, parsed but not yet checked against each other's limits. Throws a usage
// Error for an unknown renderer, a method or divisor given to another renderer than rdsgen, or a
// number out of range.
GivenSettings givenSettings(const std::optional<std::string>& renderer,
                            const std::optional<std::string>& method,
                            const std::optional<std::string>& depthDivisor);

// wall when no text was given.
ViewStyle viewOption(const std::optional<std::string>& text);

// The key strip's dot colours: black,white when no text was given; 2 to 32767 of them.
std::vector<uint32_t> dotsOption(const std::optional<std::string>& text);

}  // namespace veldot::host
