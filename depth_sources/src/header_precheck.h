// Checks made on a model's header before Assimp sees it. Assimp 5.2's PLY reader trusts the
// header and loops by it (a header without end_header never returns): the header must be well
// formed and its counts must fit both the file and the library's limits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model_format.h"

namespace veldot::depth {

// Throws an input Error naming name when bytes of format have a header this library will not
// hand on; formats without such a header pass.
void precheckHeader(ModelFormat format, const std::vector<uint8_t>& bytes, const std::string& name);

}  // namespace veldot::depth
