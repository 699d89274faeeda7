// veldot reveal IN: the depth picture a stereogram was rendered from, found from its repeats.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "command.h"
#include "output_flags.h"
#include "picture_to_picture.h"
#include "stereogram_flags.h"
#include "veldot_host.h"
#include "veldot_image.h"

namespace veldot::cli {

namespace {

// The parsed command line. CLI11 writes through references into this struct while it parses, so it
// has to stay at one address from addRevealCommand until reveal has run.
struct RevealFlags {
  std::string input;
  OutputFlags output;
  host::RevealOptions options;
};

void reveal(const RevealFlags& flags) {
  // This check needs nothing but the options, so it stands before pictureToPicture is given the
  // input.
  host::checkRevealOptions(flags.options);
  // The first callback gets only the dimensions, for the checks that depend on size; the second
  // gets the picture with its notes and returns the depth picture.
  pictureToPicture(
      flags.input, flags.output, "veldot reveal",
      [&](int width, int height) {
        host::checkRevealPicture(flags.options, width, height, flags.input);
      },
      [&](const host::Image& stereogram, const std::vector<image::PictureNote>& notes) {
        std::vector<std::string> texts;
        for (const image::PictureNote& note : notes) texts.push_back(note.text);
        // From here on noted.options counts, the typed options merged with what the notes say;
        // flags.options stays as typed.
        host::NotedRevealOptions noted =
            host::revealOptionsWithNote(flags.options, texts, stereogram.width, stereogram.height);
        // Notices go to standard error and do not stop the command.
        for (const std::string& notice : noted.notices) {
          std::fprintf(stderr, "veldot reveal: note: %s: %s\n", flags.input.c_str(),
                       notice.c_str());
        }
        // This can only turn the flag on: it stays set if the merge set it, and a stereogram note
        // among the picture's notes is enough by itself.
        noted.options.madeByVeldot =
            noted.options.madeByVeldot || image::holdsStereogramNote(notes);
        return host::revealDepth(stereogram, noted.options, flags.input);
      });
}

}  // namespace

Command addRevealCommand(CLI::App& app) {
  // Shared because this function returns before the command runs: the options registered below
  // refer into the struct, and the lambda in the returned Command holds a copy of the pointer that
  // keeps it alive.
  auto flags = std::make_shared<RevealFlags>();
  // A reference, since addText keeps the address of each member it is given; a local copy would be
  // gone by the time of parsing.
  host::RevealOptions& options = flags->options;
  CLI::App* command = app.add_subcommand(
      "reveal",
      "Recover the depth picture (grey: far plane black, nearest level white) from a stereogram. "
      "veldot's own lose their key strip and come back in the renderer's levels: the note its "
      "file carries (PNG, WebP, JPEG, PNM) says how it was made, so no option is needed; an "
      "option given overrides the note, and a note says so. Pictures without the note are read "
      "from their repeats. Any other keeps every column, its separations spread from black to "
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
  command->add_flag("--guide-dots", options.guideDots,
                    "it has guide dots above it (their band is cut off); default: as its note "
                    "says, else none");
  addMaxPixels(command, options.maxPixels);
  addMaxMemory(command);
  return Command{command, [flags] { reveal(*flags); }};
}

}  // namespace veldot::cli
