// Checks made on a model's header before Assimp sees it. Assimp 5.2's readers trust what headers
// declare: its PLY reader loops forever on a header without end_header, its GLB reader allocates
// whatever a chunk length says. Headers must be well formed and what they declare must fit both
// the file and the library's limits.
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
