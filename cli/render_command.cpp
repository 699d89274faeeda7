// veldot render DEPTH: the stereogram of a depth picture.
#include <memory>

#include "command.h"
#include "output_flags.h"
#include "stereogram_flags.h"
#include "veldot_host.h"
#include "veldot_image.h"
#include "veldot_workers.h"

namespace veldot::cli {

namespace {

struct RenderFlags {
  std::string depthPath;
  OutputFlags output;
  std::optional<std::string> depthRange;
  StereogramFlags stereogram;
};

void render(const RenderFlags& flags) {
  const host::StereogramOptions options = stereogramOptions(flags.stereogram);
  host::checkStereogramOptions(options);  // a mistyped option is reported before any file is read
  image::ReadOptions read;
  if (flags.depthRange) read.depthRange = image::parseDepthRange(*flags.depthRange);
  const std::unique_ptr<image::PictureFile> out = createOutput(flags.output, "veldot render");
  const std::unique_ptr<host::DepthRows> depth = image::openPicture(flags.depthPath, read);
  std::optional<host::Image> pattern;
  if (flags.stereogram.patternPath) {
    pattern = readPictureWithin(*flags.stereogram.patternPath, options.maxPixels);
  }
  const host::StereogramPlan plan = host::planStereogram(options, depth->width(), depth->height(),
                                                         std::move(pattern), flags.depthPath);
  workers::renderStereogram(plan, *depth, *out, renderJobs(flags.stereogram));
  out->commit();
}

}  // namespace

Command addRenderCommand(CLI::App& app) {
  auto flags = std::make_shared<RenderFlags>();
  CLI::App* command = app.add_subcommand(
      "render",
      "Turn a depth picture (PNG, PNM, PFM, JPEG, WebP, GIF or TIFF; brighter is nearer) into a "
      "stereogram.");
  command->add_option("DEPTH", flags->depthPath, "the depth picture")
      ->type_name("FILE")
      ->required();
  addOutputFlags(command, flags->output, "the stereogram");
  addText(command, "--depth-range", flags->depthRange,
          "float depth (TIFF, PFM): the samples that are nearest and farthest, e.g. 0.5,10 for "
          "distances or 10,0.5 for disparities; default: the picture's largest finite sample is "
          "nearest, its smallest farthest. NaN and infinite samples are always far",
          "NEAR,FAR");
  addStereogramFlags(command, flags->stereogram);
  return Command{command, [flags] { render(*flags); }};
}

}  // namespace veldot::cli
