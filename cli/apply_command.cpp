// veldot apply IN: a renderer run in place over a picture holding a strip and level colours.
#include <memory>

#include "command.h"
#include "output_flags.h"
#include "picture_to_picture.h"
#include "stereogram_flags.h"
#include "veldot_host.h"

namespace veldot::cli {

namespace {

// Registers the subcommand and turns one picture into another. The parser writes the options into
// a single flags object that the returned closure shares. When run, the closure checks the options
// on their own, then gives pictureToPicture one callback for the picture's size and one for its
// pixels, both working from those same options.
struct ApplyFlags {
  std::string input;
  OutputFlags output;
  host::ApplyOptions options;
};

void apply(const ApplyFlags& flags) {
  host::checkApplyOptions(flags.options);
  pictureToPicture(
      flags.input, flags.output, "veldot apply",
      [&](int width, int height) {
        host::checkApplyPicture(flags.options, width, height, flags.input);
      },
      [&](const host::Image& picture, const std::vector<image::PictureNote>&) {
        // The picture's notes are left unread: strip width and level colours come from the two
        // required options alone.
        return host::applyInPlace(picture, flags.options, flags.input);
      });
}

}  // namespace

Command addApplyCommand(CLI::App& app) {
  // The options registered below are bound to this object's fields, so it must outlive this
  // function and the parsing. The closure in the returned Command holds a copy of the pointer and
  // keeps it alive.
  auto flags = std::make_shared<ApplyFlags>();
  CLI::App* command = app.add_subcommand(
      "apply",
      "Run a renderer in place over a picture that holds a key strip at its left and a depth map "
      "in level colours, as the library sees a host's window.");
  command->add_option("IN", flags->input, "the picture (any format render reads)")
      ->type_name("FILE")
      ->required();
  flags->output.options.stereogramNote = true;  // so that reveal knows its key strip
  addOutputFlags(command, flags->output, "the stereogram");
  command
      ->add_option("--level-colors", flags->options.levelColours,
                   "the colours of levels 0 (far), 1, 2, ... in the picture, e.g. "
                   "#000000,#808080,#ffffff")
      ->type_name("LIST")
      ->required();
  command
      ->add_option("--strip-width", flags->options.stripWidth, "width of the picture's key strip")
      ->type_name("N")
      ->required();
  addRendererFlags(command, flags->options.renderer, flags->options.method,
                   flags->options.depthDivisor);
  command->add_flag("--guide-dots", flags->options.guideDots,
                    "two focusing dots above the picture, one strip width apart");
  addMaxPixels(command, flags->options.maxPixels);
  addMaxMemory(command);
  return Command{command, [flags] { apply(*flags); }};
}

}  // namespace veldot::cli
