// Writing a whole file at once through OutputFile.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace veldot::image {

// bytes written to path as OutputFile writes them: a file replaced whole or not at all, a stream
// written through. Throws an input Error naming path and the system's reason.
void writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace veldot::image
