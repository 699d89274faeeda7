// veldot demo: the stereogram of the built-in scene.
#include <memory>

#include "animation_flags.h"
#include "command.h"
#include "output_flags.h"
#include "stereogram_flags.h"
#include "veldot_host.h"
#include "veldot_image.h"
#include "veldot_workers.h"

namespace veldot::cli {

namespace {

// Renders a built-in depth scene, as one stereogram or, when --frames is given, as an animation.
// The still path opens its output, plans, renders and commits here; the animated path wraps the
// frames as a FrameSequence and leaves those steps to renderAnimation. Both take the same
// stereogram flags.
struct DemoFlags {
  OutputFlags output;  // no path: stereogram.png, or demo.gif with --frames
  StereogramFlags stereogram;
  // 0 means the still scene; the option's check starts at 1, so a typed value cannot mean that.
  int frames = 0;
  AnimationFlags animation;
};

// The animated demo's frames, drawn when asked for.
class DemoFrames final : public image::FrameSequence {
 public:
  explicit DemoFrames(int count) : count_(count) {}
  int size() const override { return count_; }
  std::string name(int index) const override {
    return "frame " + std::to_string(index) + " of the demo scene";
  }
  // Built from index and count_ alone: renderAnimation reads the first frame in its own process
  // and the others in workers, so a frame must not depend on state left by an earlier read.
  host::Image read(int index) override { return host::demoFrame(index, count_); }

 private:
  int count_;
};

void demo(const DemoFlags& flags) {
  if (flags.frames > 0) {
    DemoFrames frames(flags.frames);
    // Without --fps the animation runs at 12 frames per second, so --frames 24 lasts two seconds.
    const std::unique_ptr<image::AnimationFile> animation = createAnimation(
        flags.animation, flags.output.path.empty() ? "demo.gif" : flags.output.path);
    renderAnimation(frames, flags.stereogram, flags.animation, *animation);
    return;
  }
  const host::StereogramOptions options = stereogramOptions(flags.stereogram);
  host::checkStereogramOptions(options);
  // A copy, since flags is const and the default name and the resolution must be filled in before
  // createOutput takes them.
  OutputFlags output = flags.output;
  if (output.path.empty()) output.path = "stereogram.png";
  output.options.resolution = host::resolutionOption(options);
  const std::unique_ptr<image::PictureFile> out = createOutput(output, "veldot demo");
  std::optional<host::Image> pattern;
  if (flags.stereogram.patternPath) {
    pattern = readPictureWithin(*flags.stereogram.patternPath, options.maxPixels);
  }
  const host::Image scene = host::demoScene();
  const host::StereogramPlan plan = host::planStereogram(options, scene.width, scene.height,
                                                         std::move(pattern), "the demo scene");
  host::ImageRows depth(scene);
  explainWhenAsked(flags.stereogram, plan);
  out->describe(host::stereogramNote(plan));  // so that reveal needs no options
  workers::renderStereogram(plan, depth, *out, renderJobs(flags.stereogram));
  // Comes last, so an exception from planning or rendering leaves the output uncommitted.
  out->commit();
}

// animate's --frames takes a range, this one a count: a range here is told which is which.
CLI::Validator frameCount() {
  const CLI::Validator count = wholeNumber(1, 10000);
  return CLI::Validator(
      [count](std::string& text) -> std::string {
        // Tested before the number check, so that 0:24 gets this explanation rather than the
        // general message. A non-empty string returned from a validator is the error; an empty one
        // accepts the text.
        if (text.find(':') != std::string::npos) {
          return "demo takes a count of frames, 1 to 10000, e.g. --frames 24, got '" + text +
                 "' (FROM:TO ranges are animate's)";
        }
        return count(text);
      },
      "");
}

}  // namespace

Command addDemoCommand(CLI::App& app) {
  auto flags = std::make_shared<DemoFlags>();
  CLI::App* command =
      app.add_subcommand("demo", "Render the built-in depth scene with the default settings.");
  flags->output.options.stereogramNote = true;  // so that reveal knows its key strip
  addOutputFlags(command, flags->output,
                 "the stereogram (default stereogram.png) or, with --frames, the animation "
                 "(default demo.gif; .gif, .webp or DIR/ as for animate)",
                 false);
  addStereogramFlags(command, flags->stereogram);
  command
      ->add_option("--frames", flags->frames,
                   "N, a count: render N frames of the animated demo (the dome rising and "
                   "falling, the word sliding) instead of the still scene, 1 to 10000")
      ->type_name("N")
      ->check(frameCount());
  // false leaves out the FROM:TO --frames, whose name would clash with the count registered above.
  // The range text stays empty, which selects all frames.
  addAnimationFlags(command, flags->animation, false);
  return Command{command, [flags] { demo(*flags); }};
}

}  // namespace veldot::cli
