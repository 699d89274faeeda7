// veldot depth SOURCE: the depth map of a 3D model, or of text, as a 16-bit grey PNG.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>

#include "command.h"
#include "depth_source_flags.h"
#include "stereogram_flags.h"
#include "veldot_host.h"
#include "veldot_image.h"

namespace veldot::cli {

namespace {

struct DepthFlags {
  std::optional<std::string> sourcePath;
  std::string output;
  DepthSourceFlags source;
};

// The depth map is a 16-bit grey PNG whatever the name, so a name that says another format is
// refused: no file's name says one format while it holds another.
void checkPngName(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  const std::size_t dot = name.find_last_of('.');
  if (path == "-" || dot == std::string::npos || dot == 0) return;
  std::string extension = name.substr(dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension != "png") {
    throw host::Error(
        host::ErrorKind::kUsage,
        "'" + path + "': veldot depth writes a 16-bit grey PNG; name the output .png");
  }
}

void writeDepth(const DepthFlags& flags) {
  if (!flags.sourcePath && !flags.source.text) {
    throw host::Error(host::ErrorKind::kUsage, "SOURCE is required, or --text TEXT");
  }
  if (flags.sourcePath && flags.source.text) {
    throw host::Error(host::ErrorKind::kUsage, "give SOURCE or --text TEXT, not both");
  }
  checkDepthSourceFlags(flags.source, true);
  checkPngName(flags.output);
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
  addMaxMemory(command);
  return Command{command, [flags] { writeDepth(*flags); }};
}

}  // namespace veldot::cli
