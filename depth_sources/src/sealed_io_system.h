// The only files an import sees: the model's own bytes under one name. Every other file the
// importer asks for (an external glTF buffer, an OBJ material library, an absolute path, one
// with "..") is refused and recorded, so a model can never make veldot read another file.
#pragma once

#include <assimp/IOSystem.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace veldot::depth {

class SealedIOSystem : public Assimp::IOSystem {
 public:
  // bytes must outlive the import; modelName is the name the importer is given.
  SealedIOSystem(const std::vector<uint8_t>& bytes, std::string modelName,
                 std::vector<std::string>& refused);

  bool Exists(const char* file) const override;
  char getOsSeparator() const override { return '/'; }
  Assimp::IOStream* Open(const char* file, const char* mode = "rb") override;
  void Close(Assimp::IOStream* stream) override;

 private:
  bool isModel(const char* file) const;

  const std::vector<uint8_t>& bytes_;
  std::string modelName_;
  std::vector<std::string>& refused_;
};

}  // namespace veldot::depth
