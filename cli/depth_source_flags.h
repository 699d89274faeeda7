// Where a depth map comes from when it is not a picture: a 3D model file, or text given with
// --text, and the flags that shape it. Shared by depth and render.
#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <vector>

#include "veldot_depth_sources.h"
#include "veldot_host.h"

namespace veldot::cli {

struct DepthSourceFlags {
  std::optional<std::string> text;
  std::optional<std::string> size;
  std::optional<std::string> rotate;
  std::optional<std::string> perspective;
  std::optional<std::string> base;
  std::optional<std::string> font;
  std::optional<std::string> bevel;
};

// --text, --size, --rotate, --perspective, --base, --font, --bevel.
void addDepthSourceFlags(CLI::App* command, DepthSourceFlags& flags);

// Throws a usage host::Error for the first flag whose text is wrong, or that does not apply to
// the source (a model flag with --text, a text flag without it).
void checkDepthSourceFlags(const DepthSourceFlags& flags, bool model);

// Whether the file at path is a 3D model rather than a picture, from its first bytes and name.
// Only regular files are looked into: standard input ("-"), pipes and devices are pictures.
// Throws an input host::Error when it cannot be read.
bool isModelFile(const std::string& path);

// The depth map of the text in flags, or of the model file at path ("-" for standard input,
// whose format then comes from its content alone). Throws host::Error: usage for the flags,
// input for the file.
// turnDegrees is added to --rotate's y angle: a turntable's frame.
depth::DepthMap depthFromSource(const std::optional<std::string>& path,
                                const DepthSourceFlags& flags, double turnDegrees = 0);

// The model file at path as read for depthFromModel: one byte past the size limit, so that a
// larger file is reported as too large. Throws an input host::Error when it cannot be read.
std::vector<uint8_t> modelBytes(const std::string& path);

// The depth map of a model file's bytes (read by modelBytes from path, which names its format),
// turned turnDegrees beyond --rotate's y angle. Throws host::Error as depthFromSource.
depth::DepthMap depthFromModelBytes(const std::vector<uint8_t>& bytes, const std::string& path,
                                    const DepthSourceFlags& flags, double turnDegrees);

// A depth map as the pipeline's grey picture.
host::Image imageOf(const depth::DepthMap& map);

}  // namespace veldot::cli
