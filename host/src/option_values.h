// Turning option text into numbers, with messages that name the option.
#pragma once

#include <string>

namespace veldot::host {

// The whole number text holds ("42", "+7"; surrounding spaces allowed), which must lie in
// least..most. Throws a usage Error naming option and the accepted range otherwise. Limits
// that depend on other options are checked later, by checkRenderSettings.
int parseWholeNumber(const std::string& text, const std::string& option, int least, int most);

}  // namespace veldot::host
