// A file being written: bytes go out as they come, and the file appears at its path whole, or
// not at all, when committed. A FIFO, a character device or "-" (standard output) is a stream
// instead, written through as the bytes come.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "output_target.h"
#include "temporary_file.h"

namespace veldot::image {

class OutputFile {
 public:
  // Checks that path can be written before any work is done (see findOutputTarget), and makes
  // the temporary file in its directory or opens the stream; throws an input Error naming the
  // path and what is wrong with it otherwise.
  explicit OutputFile(std::string path);
  // Without commit(), nothing is left behind and a file at path keeps what it held; a stream
  // keeps what was written to it.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Throws an input Error ("cannot write PATH: File too large", ...) when the system refuses.
  void write(const uint8_t* bytes, std::size_t count);
  // Flushes everything written and puts it in place: a file replaced in one step (a symbolic
  // link's target, in the target's directory), keeping its permissions; a stream flushed.
  void commit();

  const std::string& path() const { return path_; }

 private:
  void flush();
  [[noreturn]] void fail() const;

  std::string path_;
  OutputTarget target_;
  std::unique_ptr<TemporaryFile> file_;  // when replacing a file
  int stream_ = -1;                      // when writing a stream
  std::vector<uint8_t> buffer_;
};

}  // namespace veldot::image
