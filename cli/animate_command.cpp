// veldot animate DEPTH...: an animated stereogram from a sequence of depth pictures.
#include <memory>
#include <optional>
#include <vector>

#include "animation_flags.h"
#include "command.h"
#include "depth_source_flags.h"
#include "stereogram_flags.h"
#include "veldot_image.h"
#include "veldot_video_format.h"
#include "video_files.h"

namespace veldot::cli {

namespace {

struct AnimateFlags {
  std::vector<std::string> inputs;
  std::string output;
  StereogramFlags stereogram;
  AnimationFlags animation;
  DepthSourceFlags source;
  int turntable = 0;
  long long maxFrames = kDefaultMaxFrames;
  std::optional<std::string> depthRange;  // float frames: one range for every frame
};

// A full turn of a model about the vertical axis, frame index at 360 * index / count degrees
// beyond --rotate's y angle: the last frame leads back to the first, so the animation loops.
class TurntableFrames final : public image::FrameSequence {
 public:
  TurntableFrames(std::string path, const DepthSourceFlags& source, int count)
      : path_(std::move(path)), source_(source), count_(count) {}
  int size() const override { return count_; }
  std::string name(int index) const override {
    return path_ + " turned " + std::to_string(360.0 * index / count_) + " degrees";
  }
  host::Image read(int index) override {
    // The file is read once, by the first frame (before the workers fork, so they inherit it);
    // only the turn differs from frame to frame.
    if (!bytes_) bytes_ = modelBytes(path_);
    return imageOf(depthFromModelBytes(*bytes_, path_, source_, 360.0 * index / count_));
  }

 private:
  std::string path_;
  DepthSourceFlags source_;
  int count_;
  std::optional<std::vector<uint8_t>> bytes_;
};

void animate(const AnimateFlags& flags) {
  host::checkStereogramOptions(stereogramOptions(flags.stereogram));
  if (flags.source.text) {
    throw host::Error(host::ErrorKind::kUsage,
                      "animate takes depth pictures, or one 3D model with --turntable N; make "
                      "text with veldot depth --text first");
  }
  const bool oneInput = flags.inputs.size() == 1;
  if (flags.depthRange && oneInput &&
      (video::isVideoFile(flags.inputs.front()) || isModelFile(flags.inputs.front()))) {
    throw host::Error(host::ErrorKind::kUsage,
                      "--depth-range maps float depth frames (TIFF, PFM, EXR); " +
                          flags.inputs.front() + " has none");
  }
  if (oneInput && video::isVideoFile(flags.inputs.front())) {
    checkDepthSourceFlags(flags.source, false);
    // The header first: it gives the frame rate and audio the output keeps.
    VideoFrames frames(flags.inputs.front(), flags.stereogram.options.maxPixels, flags.maxFrames);
    const std::unique_ptr<image::AnimationFile> animation =
        createAnimation(flags.animation, flags.output, &frames);
    renderAnimation(frames, flags.stereogram, flags.animation, *animation);
    return;
  }
  // Every check of the output before the first input byte is read.
  const std::unique_ptr<image::AnimationFile> animation =
      createAnimation(flags.animation, flags.output);
  const bool model = flags.inputs.size() == 1 && isModelFile(flags.inputs.front());
  if (flags.turntable > 0 || model) {
    if (!model) {
      throw host::Error(host::ErrorKind::kUsage,
                        "--turntable turns one 3D model (OBJ, STL, PLY, glTF, GLB, OFF)");
    }
    if (flags.turntable == 0) {
      throw host::Error(host::ErrorKind::kUsage,
                        flags.inputs.front() + " is a 3D model: animate it with --turntable N");
    }
    checkDepthSourceFlags(flags.source, true);
    TurntableFrames frames(flags.inputs.front(), flags.source, flags.turntable);
    renderAnimation(frames, flags.stereogram, flags.animation, *animation);
    return;
  }
  checkDepthSourceFlags(flags.source, false);
  // Animated pictures given as input are decoded whole: --max-pixels bounds all their frames.
  image::ReadOptions read;
  if (flags.depthRange) read.depthRange = image::parseDepthRange(*flags.depthRange);
  const std::unique_ptr<image::FrameSequence> frames = image::openFrameSequence(
      flags.inputs, host::maxPixelsOption(flags.stereogram.options.maxPixels), read);
  renderAnimation(*frames, flags.stereogram, flags.animation, *animation);
}

}  // namespace

Command addAnimateCommand(CLI::App& app) {
  auto flags = std::make_shared<AnimateFlags>();
  CLI::App* command = app.add_subcommand(
      "animate",
      "Turn a depth video or a sequence of depth pictures into an animated stereogram (a video, "
      "GIF, WebP or a directory of PNG frames) whose dots stay put where the depth does not "
      "change.");
  command
      ->add_option("DEPTH", flags->inputs,
                   "the frames: a video (MP4, MOV, WebM, MKV, AVI; its luma is nearness), several "
                   "pictures, a directory of them (sorted by name), a pattern such as "
                   "depth%04d.png, an animated GIF or WebP, or one 3D model with --turntable")
      ->type_name("FILE...")
      ->required();
  command
      ->add_option("-o,--output", flags->output,
                   "OUT.mp4 or OUT.mov (H.264), OUT.webm (VP9), OUT.mkv (FFV1, lossless), OUT.gif, "
                   "OUT.webp (lossless) or DIR/ for numbered PNG frames")
      ->type_name("OUT")
      ->required();
  addStereogramFlags(command, flags->stereogram);
  addAnimationFlags(command, flags->animation, true);
  command
      ->add_option("--turntable", flags->turntable,
                   "with one 3D model as DEPTH: N frames of a full turn about the vertical axis "
                   "(--rotate, --size, --perspective and --base shape it as for render)")
      ->type_name("N")
      ->check(CLI::Range(1, 10000));
  command
      ->add_option("--max-frames", flags->maxFrames,
                   "refuse a depth video of more than N frames, from its header before it is "
                   "decoded; default 1000000")
      ->type_name("N")
      ->check(CLI::Range(1LL, 1LL << 40));
  addText(command, "--depth-range", flags->depthRange,
          "float depth frames (TIFF, PFM, EXR): the samples that are nearest and farthest in every "
          "frame, e.g. 2,10 for a depth pass's distances; default: each frame's own range",
          "NEAR,FAR");
  addDepthSourceFlags(command, flags->source);
  return Command{command, [flags] { animate(*flags); }};
}

}  // namespace veldot::cli
