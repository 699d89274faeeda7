// The files the command cases work on: a depth-map PNG of the demo scene at each size, and a
// place for the stereograms written, in a temporary directory removed at exit.
#pragma once

#include <string>

namespace bench {

// The depth picture of the demo scene stretched to width x height (nearest pixel), as an 8-bit
// grey PNG file.
const std::string& depthMapFile(int width, int height);

// A path in the temporary directory for a file called name.
std::string scratchPath(const std::string& name);

}  // namespace bench
