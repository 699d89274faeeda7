// veldot demo: the stereogram of the built-in scene.
#include <memory>

#include "command.h"
#include "stereogram_flags.h"
#include "veldot_host.h"
#include "veldot_image.h"

namespace veldot::cli {

namespace {

struct DemoFlags {
  std::string output = "stereogram.png";
  StereogramFlags stereogram;
};

void demo(const DemoFlags& flags) {
  const host::StereogramOptions options = stereogramOptions(flags.stereogram);
  host::checkStereogramOptions(options);
  std::optional<host::Image> pattern;
  if (flags.stereogram.patternPath) pattern = image::readPicture(*flags.stereogram.patternPath);
  const host::Image scene = host::demoScene();
  const host::StereogramPlan plan = host::planStereogram(options, scene.width, scene.height,
                                                         std::move(pattern), "the demo scene");
  host::ImageRows depth(scene);
  image::PngFile out(flags.output);
  host::renderStereogram(plan, depth, out);
  out.commit();
}

}  // namespace

Command addDemoCommand(CLI::App& app) {
  auto flags = std::make_shared<DemoFlags>();
  CLI::App* command =
      app.add_subcommand("demo", "Render the built-in depth scene with the default settings.");
  command->add_option("-o,--output", flags->output, "the PNG to write")
      ->type_name("FILE")
      ->capture_default_str();
  addStereogramFlags(command, flags->stereogram);
  return Command{command, [flags] { demo(*flags); }};
}

}  // namespace veldot::cli
