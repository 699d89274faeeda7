// The modules veldot loads beside its executable when a run first needs them.
#pragma once

#include <string>

namespace veldot::cli {

// The entry point symbol of the module named file, beside the executable itself (links
// followed) or where an installed tree keeps the modules (VELDOT_MODULES_FROM_BINDIR from it),
// so that a build directory, a copy or an installed tree runs wherever it is. Throws an input
// host::Error "cannot load what support: why" when it cannot be loaded.
void* moduleEntryPoint(const char* file, const char* symbol, const std::string& what);

}  // namespace veldot::cli
