// veldot reveal IN: the depth picture a stereogram was rendered from, found from its repeats.
#include <memory>

#include "command.h"
#include "output_flags.h"
#include "picture_to_picture.h"
#include "stereogram_flags.h"
#include "veldot_host.h"
#include "veldot_image.h"

namespace veldot::cli {

namespace {

struct RevealFlags {
  std::string input;
  OutputFlags output;
  host::RevealOptions options;
};

void reveal(const RevealFlags& flags) {
  host::checkRevealOptions(flags.options);
  pictureToPicture(
      flags.input, flags.output, "veldot reveal",
      [&](int width, int height) {
        host::checkRevealPicture(flags.options, width, height, flags.input);
      },
      [&](const host::Image& stereogram, const std::vector<image::PictureNote>& notes) {
        host::RevealOptions options = flags.options;
        options.madeByVeldot = image::holdsStereogramNote(notes);
        return host::revealDepth(stereogram, options, flags.input);
      });
}

}  // namespace

Command addRevealCommand(CLI::App& app) {
  auto flags = std::make_shared<RevealFlags>();
  host::RevealOptions& options = flags->options;
  CLI::App* command = app.add_subcommand(
      "reveal",
      "Recover the depth picture (grey: far plane black, nearest level white) from a stereogram. "
      "veldot's own (its PNG says so, or render options are given) lose their key strip and "
      "come back in the renderer's levels: give the options it was rendered with when they were "
      "not the defaults. Any other keeps every column, its separations spread from black to "
      "white.");
  command->add_option("IN", flags->input, "the stereogram (any format render reads)")
      ->type_name("FILE")
      ->required();
  addOutputFlags(command, flags->output, "the depth picture");
  addText(command, "--strip-width", options.stripWidth,
          "the key strip width it was made with; default: found from its repeats");
  addText(command, "--levels", options.levels,
          "the level count it was made with; default: the render default for the strip width");
  addRendererFlags(command, options.renderer, options.method, options.depthDivisor);
  addText(command, "--oversample", options.oversample,
          "the oversampling it was made with; default: the render default", "K");
  addText(command, "--view", options.view, "the view it was made for; default wall", "wall|cross");
  addMaxPixels(command, options.maxPixels);
  addMaxMemory(command);
  return Command{command, [flags] { reveal(*flags); }};
}

}  // namespace veldot::cli
