// Videos joined one after another without decoding: the parts of one long run, rendered apart
// (each a range of its frames, starting on a keyframe as every encoder run does).
#pragma once

#include <string>
#include <vector>

namespace veldot::video {

// inputs' streams, each part's times moved to follow the part before, into the video output
// names, written by the name file. Throws an input Error when a part cannot be read, has other
// streams, another size or codec than the first, or does not start on a keyframe.
void joinVideos(const std::vector<std::string>& inputs, const std::string& output,
                const std::string& file);

}  // namespace veldot::video
