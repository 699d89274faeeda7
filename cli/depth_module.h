// The depth sources, loaded from the modules beside the executable (or in the installed tree's
// module directory) the first time they are needed: the model module for a 3D model, the text
// module for --text.
#pragma once

#include "veldot_depth_module.h"

namespace veldot::cli {

// The modules' calls. Each throws an input host::Error, one line naming the module's file and
// why, when its module cannot be loaded.
const depth::ModelModule& modelModule();
const depth::TextModule& textModule();

}  // namespace veldot::cli
