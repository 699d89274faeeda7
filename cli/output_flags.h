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

// -o/--output, --format and --quality. what says what the picture is, e.g. "the stereogram";
// without required, an empty path is the command's own default.
void addOutputFlags(CLI::App* command, OutputFlags& flags, const std::string& what,
                    bool required = true);

// The output file, its format and options checked; for a lossy format, a note on stderr from
// command first.
std::unique_ptr<image::PictureFile> createOutput(const OutputFlags& flags,
                                                 const std::string& command);

}  // namespace veldot::cli
