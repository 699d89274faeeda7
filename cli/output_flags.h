// The flags that say where a command's picture goes and in which format.
#pragma once

#include <CLI/CLI.hpp>

#include <memory>
#include <string>

#include "veldot_image.h"

namespace veldot::cli {

struct OutputFlags {
  std::string path;
  image::WriteOptions options;
};

// -o/--output (required unless the path has a default), --format and --quality. what says
// what the picture is, e.g. "the stereogram".
void addOutputFlags(CLI::App* command, OutputFlags& flags, const std::string& what);

// The output file, its format and options checked; for a lossy format, a note on stderr from
// command first.
std::unique_ptr<image::PictureFile> createOutput(const OutputFlags& flags,
                                                 const std::string& command);

}  // namespace veldot::cli
