// veldot animate DEPTH...: an animated stereogram from a sequence of depth pictures.
#include <memory>

#include "animation_flags.h"
#include "command.h"
#include "stereogram_flags.h"
#include "veldot_image.h"

namespace veldot::cli {

namespace {

struct AnimateFlags {
  std::vector<std::string> inputs;
  std::string output;
  StereogramFlags stereogram;
  AnimationFlags animation;
};

void animate(const AnimateFlags& flags) {
  host::checkStereogramOptions(stereogramOptions(flags.stereogram));
  // Animated pictures given as input are decoded whole: --max-pixels bounds all their frames.
  const std::unique_ptr<image::FrameSequence> frames = image::openFrameSequence(
      flags.inputs, host::maxPixelsOption(flags.stereogram.options.maxPixels));
  renderAnimation(*frames, flags.stereogram, flags.animation, flags.output);
}

}  // namespace

Command addAnimateCommand(CLI::App& app) {
  auto flags = std::make_shared<AnimateFlags>();
  CLI::App* command = app.add_subcommand(
      "animate",
      "Turn a sequence of depth pictures into an animated stereogram (GIF, WebP or a directory "
      "of PNG frames) whose dots stay put where the depth does not change.");
  command
      ->add_option("DEPTH", flags->inputs,
                   "the frames: several pictures, a directory of them (sorted by name), a "
                   "pattern such as depth%04d.png, or an animated GIF or WebP")
      ->type_name("FILE...")
      ->required();
  command
      ->add_option("-o,--output", flags->output,
                   "OUT.gif, OUT.webp (lossless) or DIR/ for numbered PNG frames")
      ->type_name("OUT")
      ->required();
  addStereogramFlags(command, flags->stereogram);
  addAnimationFlags(command, flags->animation, true);
  return Command{command, [flags] { animate(*flags); }};
}

}  // namespace veldot::cli
