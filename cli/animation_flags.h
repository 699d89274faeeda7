// The flags of an animation, shared by veldot animate and veldot demo --frames.
#pragma once

#include <CLI/CLI.hpp>

#include <memory>
#include <string>

#include "stereogram_flags.h"
#include "veldot_image.h"

namespace veldot::cli {

struct AnimationFlags {
  int fps = 12;
  int loop = 0;
  std::string frames;  // FROM:TO, empty for all
  bool freshDots = false;
};

// --fps, --loop, --fresh-dots, and with range --frames FROM:TO; -j is a stereogram flag.
void addAnimationFlags(CLI::App* command, AnimationFlags& flags, bool range);

// The animation at output, as flags say, checked (name, format, directory) before any frame is
// read: commands make it before they open their inputs.
std::unique_ptr<image::AnimationFile> createAnimation(const AnimationFlags& flags,
                                                      const std::string& output);

// Renders frames (a range of them, as flags say) with the stereogram flags into animation, every
// frame the size of the first; prints a progress line per frame on a terminal and a note when a
// GIF frame's colours had to be approximated. Frames are rendered at once by as many processes
// as -j asks and the memory budget holds; an input Error when not even one fits.
void renderAnimation(image::FrameSequence& frames, const StereogramFlags& stereogram,
                     const AnimationFlags& flags, image::AnimationFile& animation);

}  // namespace veldot::cli
