/*
 * Reads a file into a vector that grows by one 64 KiB chunk per read until read() returns 0, so
 * the size need not be known beforehand. A small owner closes the descriptor on every way out, the
 * throws included.
 */
#include "file_bytes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "input_failure.h"

namespace veldot::image {

namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// Takes the reason from errno, so call it straight after the failed system call.
[[noreturn]] void failRead(const std::string& path) {
  failInputOutput("cannot read " + path + ": " + std::strerror(errno));
}

}  // namespace

std::vector<uint8_t> readFileBytes(const std::string& path) {
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) failRead(path);
  std::vector<uint8_t> bytes;
  constexpr std::size_t kChunk = 1 << 16;
  for (;;) {
    const std::size_t used = bytes.size();
    bytes.resize(used + kChunk);
    const ssize_t got = ::read(file.get(), bytes.data() + used, kChunk);
    if (got < 0) {
      // A signal came before any data: drop the unused chunk and try again.
      if (errno == EINTR) {
        bytes.resize(used);
        continue;
      }
      failRead(path);
    }
    // Trims the chunk to what came; at the end of the file that removes it whole.
    bytes.resize(used + static_cast<std::size_t>(got));
    if (got == 0) return bytes;
  }
}

}  // namespace veldot::image
