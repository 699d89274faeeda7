// UTF-8 text as code points, strictly: no overlong forms, surrogates or values past U+10FFFF.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace veldot::depth {

// The code points of text, or none when it is not valid UTF-8.
std::optional<std::u32string> decodeUtf8(const std::string& text);

}  // namespace veldot::depth
