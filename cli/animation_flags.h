// The flags of an animation, shared by veldot animate and veldot demo --frames.
#pragma once

#include <CLI/CLI.hpp>

#include <memory>
#include <optional>
#include <string>

#include "stereogram_flags.h"
#include "veldot_image.h"

namespace veldot::cli {

class VideoFrames;

struct AnimationFlags {
  std::optional<int> fps;  // default: a depth video's own rate, else 12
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

// The animation at output (a video, GIF, WebP or PNG frames), as flags say, checked (name,
// format, directory) before any frame is read: commands make it before they open their inputs,
// but for a depth video, whose header gives the frame rate (kept unless --fps) and the audio a
// video output copies.
std::unique_ptr<image::AnimationFile> createAnimation(const AnimationFlags& flags,
                                                      const std::string& output,
                                                      const VideoFrames* video = nullptr);

// Renders frames (a range of them, as flags say) with the stereogram flags into animation, every
// frame the size of the first; prints a progress line on a terminal and notes about what the
// output could not keep. Frames are rendered at once by as many processes as -j asks and the
// memory budget holds; an input Error when not even one fits. A depth video's frames are decoded
// by this process, in order, and handed to the workers; other frames are read by the workers.
void renderAnimation(image::FrameSequence& frames, const StereogramFlags& stereogram,
                     const AnimationFlags& flags, image::AnimationFile& animation);

}  // namespace veldot::cli
