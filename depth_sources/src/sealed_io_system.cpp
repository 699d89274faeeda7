/*
 * Serves an importer one model from memory. Exists and Open match the requested name exactly, and
 * any other request gets null, its name noted in the caller's list up to four.
 */
#include "sealed_io_system.h"

#include <assimp/MemoryIOWrapper.h>

#include <algorithm>
#include <cstring>

namespace veldot::depth {

SealedIOSystem::SealedIOSystem(const std::vector<uint8_t>& bytes, std::string modelName,
                               std::vector<std::string>& refused)
    : bytes_(bytes), modelName_(std::move(modelName)), refused_(refused) {}

bool SealedIOSystem::isModel(const char* file) const {
  return file != nullptr && modelName_ == file;
}

bool SealedIOSystem::Exists(const char* file) const {
  return isModel(file);
}

Assimp::IOStream* SealedIOSystem::Open(const char* file, const char* mode) {
  // Any of w, a or + asks to write: "rb" passes, "r+b" is refused even for the model's own name.
  const bool reading = mode != nullptr && std::strchr(mode, 'w') == nullptr &&
                       std::strchr(mode, 'a') == nullptr && std::strchr(mode, '+') == nullptr;
  if (reading && isModel(file)) {
    // The stream borrows the bytes, so deleting it in Close leaves them intact.
    return new Assimp::MemoryIOStream(bytes_.data(), bytes_.size());
  }
  // Keep the first few names for the message; a hostile model may ask for many.
  if (refused_.size() < 4) refused_.emplace_back(file != nullptr ? file : "");
  return nullptr;
}

void SealedIOSystem::Close(Assimp::IOStream* stream) {
  delete stream;
}

}  // namespace veldot::depth
