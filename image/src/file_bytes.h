// Whole files in and out of memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace veldot::image {

// Every byte of the file at path. Throws an input Error naming the file and the
// system's reason when it cannot be opened or read.
std::vector<uint8_t> readFileBytes(const std::string& path);

}  // namespace veldot::image
