// A file being written: bytes go out as they come, and the file appears at its path whole, or
// not at all, when committed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace veldot::image {

class OutputFile {
 public:
  // Checks that path can be written before any work is done; throws an input Error naming the
  // path and what is wrong with it otherwise.
  explicit OutputFile(std::string path);
  // Without commit(), nothing is left behind and path keeps what it held.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void write(const uint8_t* bytes, std::size_t count);
  // Flushes everything written and puts it in place.
  void commit();

  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::vector<uint8_t> bytes_;
  bool committed_ = false;
};

}  // namespace veldot::image
