#include "output_file.h"

#include "atomic_file.h"

namespace veldot::image {

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {}

OutputFile::~OutputFile() = default;

void OutputFile::write(const uint8_t* bytes, std::size_t count) {
  bytes_.insert(bytes_.end(), bytes, bytes + count);
}

void OutputFile::commit() {
  writeFileAtomically(path_, bytes_);
  committed_ = true;
}

}  // namespace veldot::image
