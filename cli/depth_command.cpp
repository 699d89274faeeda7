// veldot depth SOURCE: the depth map of a 3D model, or of text, as a 16-bit grey PNG.
#include <memory>

#include "command.h"
#include "depth_source_flags.h"
#include "veldot_host.h"
#include "veldot_image.h"

namespace veldot::cli {

namespace {

struct DepthFlags {
  std::optional<std::string> sourcePath;
  std::string output;
  DepthSourceFlags source;
};

void writeDepth(const DepthFlags& flags) {
  if (!flags.sourcePath && !flags.source.text) {
    throw host::Error(host::ErrorKind::kUsage, "SOURCE is required, or --text TEXT");
  }
  if (flags.sourcePath && flags.source.text) {
    throw host::Error(host::ErrorKind::kUsage, "give SOURCE or --text TEXT, not both");
  }
  checkDepthSourceFlags(flags.source, true);
  image::checkOutput(flags.output);  // before the work, not after it
  const depth::DepthMap map = depthFromSource(flags.sourcePath, flags.source);
  image::writeGrey16Png(flags.output, map.width, map.height, map.nearness);
}

}  // namespace

Command addDepthCommand(CLI::App& app) {
  auto flags = std::make_shared<DepthFlags>();
  CLI::App* command = app.add_subcommand(
      "depth",
      "Make the depth map of a 3D model (OBJ, STL, PLY, glTF/GLB, OFF) or of --text, as a 16-bit "
      "grey PNG (white nearest, black the far background).");
  command
      ->add_option_function<std::string>(
          "SOURCE", [flags](const std::string& path) { flags->sourcePath = path; },
          "the model file")
      ->type_name("FILE");
  command->add_option("-o,--output", flags->output, "the PNG to write")
      ->type_name("FILE")
      ->required();
  addDepthSourceFlags(command, flags->source);
  return Command{command, [flags] { writeDepth(*flags); }};
}

}  // namespace veldot::cli
