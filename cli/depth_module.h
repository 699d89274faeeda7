// The depth sources (3D models and --text), loaded from the module beside the executable the
// first time a model or text is drawn.
#pragma once

#include "veldot_depth_module.h"

namespace veldot::cli {

// The module's calls. Throws an input host::Error, one line naming the module's file and why,
// when it cannot be loaded.
const depth::ModuleCalls& depthModule();

}  // namespace veldot::cli
