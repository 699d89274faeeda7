// The viewer table: every renderer over the viewer scenes, through the pipeline's public calls,
// with every figure of what a viewer sees (texture, single-view leak with both exclusions,
// faithfulness, a ramp's smoothness) as means over several draws of the dots, in Markdown.
#pragma once

#include <optional>
#include <string>

#include "veldot_host.h"

namespace veldot::bench {

struct ViewerRequest {
  host::StereogramOptions given;             // the command's render options as typed
  std::string scene;                         // one scene by name; empty: all of them
  std::optional<std::string> renderers;      // ",doit,2,plain," style list; unset: every one
  int draws = 1;                             // the command's picture, then dotSeed 1 .. draws - 1
  std::optional<std::string> saveDirectory;  // each scene's first draws as DIR/SCENE-PICTURE.png
};

// Prints the table to standard output, a row per scene and picture, and each scene's name to
// standard error as it starts. Returns the process's exit status.
int viewerTable(const ViewerRequest& request);

}  // namespace veldot::bench
