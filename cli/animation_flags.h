// The flags of an animation, shared by veldot animate and veldot demo --frames.
#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>

#include "stereogram_flags.h"
#include "veldot_image.h"

namespace veldot::cli {

struct AnimationFlags {
  std::optional<int> fps;  // default: a video input's own rate, else 12
  int loop = 0;
  std::string frames;  // FROM:TO, empty for all
  bool freshDots = false;
  std::optional<int> crf;  // video outputs
  bool lossless = false;
  bool noAudio = false;
};

// --fps, --loop, --fresh-dots, the video output's --crf, --lossless and --no-audio, and with
// range --frames FROM:TO; -j is a stereogram flag.
void addAnimationFlags(CLI::App* command, AnimationFlags& flags, bool range);

// Renders frames (a range of them, as flags say) with the stereogram flags into an animation at
// output (a video, GIF, WebP or PNG frames), every frame the size of the first; prints a
// progress line on a terminal and notes about what the output could not keep. A video input's
// frames are decoded here, in order, and handed to the workers; others are read by the workers.
void renderAnimation(image::FrameSequence& frames, const StereogramFlags& stereogram,
                     const AnimationFlags& flags, const std::string& output);

}  // namespace veldot::cli
