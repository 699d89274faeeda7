// Which model format a file holds, told from its content where the format has a signature and
// from its name's extension otherwise.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace veldot::depth {

enum class ModelFormat { Obj, Stl, Ply, Gltf, Glb, Off };

// The format of bytes named name, or none: not a model, or a picture (PNG, PNM) whatever its
// name says.
std::optional<ModelFormat> modelFormat(const std::vector<uint8_t>& bytes, const std::string& name);

// The format's usual extension, lower case, without the dot: what the importer is asked for.
const char* extensionOf(ModelFormat format);

}  // namespace veldot::depth
