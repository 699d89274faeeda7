// veldot render DEPTH: the stereogram of a depth picture, of a 3D model's depth, or of --text.
#include <memory>

#include "command.h"
#include "depth_source_flags.h"
#include "output_flags.h"
#include "stereogram_flags.h"
#include "veldot_host.h"
#include "veldot_image.h"
#include "veldot_video_format.h"
#include "veldot_workers.h"
#include "video_files.h"

namespace veldot::cli {

namespace {

// The parser fills this through the options addRenderCommand registers, and render reads it
// afterwards. depthPath is optional so that a DEPTH left out can be told from one that was given.
struct RenderFlags {
  std::optional<std::string> depthPath;
  OutputFlags output;
  std::optional<std::string> depthRange;
  StereogramFlags stereogram;
  DepthSourceFlags source;
  int frame = 0;
};

// Checks what the flags alone can tell, then creates the output, opens the depth source, plans and
// renders. Errors are thrown as host::Error, so a step that fails keeps the later ones from
// running.
void render(const RenderFlags& flags) {
  const host::StereogramOptions options = stereogramOptions(flags.stereogram);
  host::checkStereogramOptions(options);  // a mistyped option is reported before any file is read
  if (!flags.depthPath && !flags.source.text) {
    throw host::Error(host::ErrorKind::kUsage, "DEPTH is required, or --text TEXT");
  }
  // Past this point exactly one of the two is set, so without text depthPath can be dereferenced.
  if (flags.depthPath && flags.source.text) {
    throw host::Error(host::ErrorKind::kUsage, "give DEPTH or --text TEXT, not both");
  }
  image::ReadOptions read;
  if (flags.depthRange) read.depthRange = image::parseDepthRange(*flags.depthRange);
  // flags is const, so the resolution goes into a copy. It must be set before createOutput, which
  // passes these options on.
  OutputFlags output = flags.output;
  output.options.resolution = host::resolutionOption(options);
  const std::unique_ptr<image::PictureFile> out = createOutput(output, "veldot render");
  // The text test comes first: with --text there is no depthPath to dereference.
  const bool model = !flags.source.text && isModelFile(*flags.depthPath);
  checkDepthSourceFlags(flags.source, model);
  std::unique_ptr<host::DepthRows> depth;
  // Holds the depth for text, models and video frames; an ordinary picture leaves it empty and is
  // read through openPicture's rows instead.
  host::Image made;
  if (flags.source.text || model) {
    made = imageOf(depthFromSource(flags.depthPath, flags.source));
    depth = std::make_unique<host::ImageRows>(made);
  } else if (video::isVideoFile(*flags.depthPath)) {
    VideoFrames frames(*flags.depthPath, options.maxPixels, kDefaultMaxFrames);
    // Can only be checked once the video is open. With 10 frames, 0 to 9 pass and 10 is refused;
    // the parser's range check already rules out negative numbers.
    if (flags.frame >= frames.size()) {
      throw host::Error(host::ErrorKind::kUsage, "--frame " + std::to_string(flags.frame) + ": " +
                                                     *flags.depthPath + " has frames 0 to " +
                                                     std::to_string(frames.size() - 1));
    }
    made = frames.read(flags.frame);
    depth = std::make_unique<host::ImageRows>(made);
  } else {
    // 0 is also the default, so an explicit --frame 0 with a still picture is accepted.
    if (flags.frame != 0) {
      throw host::Error(host::ErrorKind::kUsage, "--frame picks a frame of a depth video");
    }
    depth = image::openPicture(*flags.depthPath, read);
  }
  std::optional<host::Image> pattern;
  if (flags.stereogram.patternPath) {
    pattern = readPictureWithin(*flags.stereogram.patternPath, options.maxPixels);
  }
  // The plan needs the depth's width and height, so the source has to be open by now. pattern is
  // moved from and must not be used afterwards.
  const host::StereogramPlan plan =
      host::planStereogram(options, depth->width(), depth->height(), std::move(pattern),
                           flags.depthPath ? *flags.depthPath : "the text");
  explainWhenAsked(flags.stereogram, plan);
  out->describe(host::stereogramNote(plan));  // so that reveal needs no options
  workers::renderStereogram(plan, *depth, *out, renderJobs(flags.stereogram));
  // Reached only when rendering has returned normally; an exception from any step above skips it.
  out->commit();
}

}  // namespace

Command addRenderCommand(CLI::App& app) {
  // Shared because the options refer to its fields during parsing and the returned action reads
  // them later, after this function has returned. Both lambdas hold a copy of the pointer.
  auto flags = std::make_shared<RenderFlags>();
  CLI::App* command = app.add_subcommand(
      "render",
      "Turn a depth picture (PNG, PNM, PFM, JPEG, WebP, GIF, TIFF or EXR; brighter is nearer), a "
      "frame of a depth video, a 3D model (OBJ, STL, PLY, glTF/GLB, OFF) or --text into a "
      "stereogram.");
  // The callback runs only when DEPTH is on the command line, which leaves depthPath unset
  // otherwise. DEPTH is not marked required, since --text can replace it; render checks the pair.
  command
      ->add_option_function<std::string>(
          "DEPTH", [flags](const std::string& path) { flags->depthPath = path; },
          "the depth picture or model")
      ->type_name("FILE");
  flags->output.options.stereogramNote = true;  // so that reveal knows its key strip
  addOutputFlags(command, flags->output, "the stereogram");
  addText(command, "--depth-range", flags->depthRange,
          "float depth (TIFF, PFM): the samples that are nearest and farthest, e.g. 0.5,10 for "
          "distances or 10,0.5 for disparities; default: the picture's largest finite sample is "
          "nearest, its smallest farthest. NaN and infinite samples are always far",
          "NEAR,FAR");
  command
      ->add_option("--frame", flags->frame,
                   "with a depth video: the frame to render, numbered from 0; default 0")
      ->type_name("N")
      ->check(CLI::Range(0, 100'000'000));
  addStereogramFlags(command, flags->stereogram);
  addDepthSourceFlags(command, flags->source);
  return Command{command, [flags] { render(*flags); }};
}

}  // namespace veldot::cli
