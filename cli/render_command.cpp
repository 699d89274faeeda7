// veldot render DEPTH: the stereogram of a depth picture.
#include <memory>

#include "command.h"
#include "stereogram_flags.h"
#include "veldot_host.h"
#include "veldot_image.h"

namespace veldot::cli {

namespace {

struct RenderFlags {
  std::string depthPath;
  std::string output;
  StereogramFlags stereogram;
};

void render(const RenderFlags& flags) {
  const host::StereogramOptions options = stereogramOptions(flags.stereogram);
  host::checkStereogramOptions(options);  // a mistyped option is reported before any file is read
  const std::unique_ptr<host::DepthRows> depth = image::openPicture(flags.depthPath);
  std::optional<host::Image> pattern;
  if (flags.stereogram.patternPath) pattern = image::readPicture(*flags.stereogram.patternPath);
  const host::StereogramPlan plan = host::planStereogram(options, depth->width(), depth->height(),
                                                         std::move(pattern), flags.depthPath);
  image::PngFile out(flags.output);
  host::renderStereogram(plan, *depth, out);
  out.commit();
}

}  // namespace

Command addRenderCommand(CLI::App& app) {
  auto flags = std::make_shared<RenderFlags>();
  CLI::App* command = app.add_subcommand(
      "render", "Turn a depth picture (PNG or PGM/PPM; brighter is nearer) into a stereogram PNG.");
  command->add_option("DEPTH", flags->depthPath, "the depth picture")
      ->type_name("FILE")
      ->required();
  command->add_option("-o,--output", flags->output, "the PNG to write")
      ->type_name("FILE")
      ->required();
  addStereogramFlags(command, flags->stereogram);
  return Command{command, [flags] { render(*flags); }};
}

}  // namespace veldot::cli
