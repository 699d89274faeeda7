/*
 * Registers the options that name and shape the output picture, and after parsing turns their
 * values into a PictureFile.
 */
#include "output_flags.h"

#include <cstdio>

#include "stereogram_flags.h"

namespace veldot::cli {

// CLI11 keeps a reference to flags.path and writes to it while parsing, so flags must outlive the
// parse.
void addOutputFlags(CLI::App* command, OutputFlags& flags, const std::string& what, bool required) {
  CLI::Option* output =
      command
          ->add_option("-o,--output", flags.path,
                       what +
                           " to write; its extension gives the format: .png, .ppm, .pgm, "
                           ".pbm, .webp (lossless) or .jpg/.jpeg")
          ->type_name("FILE");
  if (required) output->required();
  addText(command, "--format", flags.options.format,
          "the format for -o - and for names without an extension", "png|ppm|pgm|pbm|webp|jpeg");
  addText(command, "--quality", flags.options.quality, "JPEG quality, 1 to 100; default 95", "Q");
}

std::unique_ptr<image::PictureFile> createOutput(const OutputFlags& flags,
                                                 const std::string& command) {
  // Created first, because the format is asked of the file itself; if this throws, no note is
  // printed. The note goes to stderr, apart from a picture sent to standard output.
  std::unique_ptr<image::PictureFile> file = image::createPictureFile(flags.path, flags.options);
  if (image::isLossy(file->format())) {
    std::fprintf(stderr,
                 "%s: note: JPEG's lossy compression can spoil the depth of fine dots; PNG or "
                 "WebP keep every pixel\n",
                 command.c_str());
  }
  return file;
}

}  // namespace veldot::cli
