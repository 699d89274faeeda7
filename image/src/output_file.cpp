#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "input_failure.h"
#include "veldot_image.h"

namespace veldot::image {

namespace {

// Bytes gathered before a write(2): the PNG writer hands over a few kilobytes at a time.
constexpr std::size_t kBufferBytes = 1 << 16;

// Every byte written, or false with errno set.
bool writeAll(int fd, const uint8_t* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t wrote = ::write(fd, bytes, count);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += wrote;
    count -= static_cast<std::size_t>(wrote);
  }
  return true;
}

mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

std::unique_ptr<TemporaryFile> temporaryFor(const OutputTarget& target, const std::string& path) {
  auto file = std::make_unique<TemporaryFile>(target.directory,
                                              target.exists ? target.mode : newFileMode(), path);
  // Keeping the owner is best effort: only root may give a file away. Changing the owner clears
  // set-user-ID bits, so the permissions are set again after it.
  if (target.exists && ::fchown(file->descriptor(), target.owner, target.group) == 0) {
    ::fchmod(file->descriptor(), target.mode);
  }
  return file;
}

}  // namespace

OutputFile::OutputFile(std::string path)
    : path_(std::move(path)), target_(findOutputTarget(path_)) {
  if (target_.kind == OutputKind::kFile) {
    file_ = temporaryFor(target_, path_);
  } else if (target_.file == "-") {
    stream_ = STDOUT_FILENO;
  } else {
    // Opening a FIFO waits for its reader, as a shell's redirection does.
    stream_ = ::open(target_.file.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (stream_ < 0) fail();
  }
  buffer_.reserve(kBufferBytes);
}

OutputFile::~OutputFile() {
  if (stream_ > STDOUT_FILENO) ::close(stream_);
}

void OutputFile::fail() const {
  failInputOutput("cannot write " + path_ + ": " + std::strerror(errno));
}

void OutputFile::flush() {
  const int fd = file_ ? file_->descriptor() : stream_;
  if (!writeAll(fd, buffer_.data(), buffer_.size())) fail();
  buffer_.clear();
}

void OutputFile::write(const uint8_t* bytes, std::size_t count) {
  if (buffer_.size() + count > kBufferBytes) {
    flush();
    if (count >= kBufferBytes) {
      if (!writeAll(file_ ? file_->descriptor() : stream_, bytes, count)) fail();
      return;
    }
  }
  buffer_.insert(buffer_.end(), bytes, bytes + count);
}

void OutputFile::commit() {
  flush();
  if (file_) {
    file_->placeAt(target_.file);
  } else if (stream_ > STDOUT_FILENO) {
    const int stream = stream_;
    stream_ = -1;
    if (::close(stream) != 0) fail();
  }
}

struct NamedOutput::Parts {
  OutputTarget target;
  std::unique_ptr<TemporaryFile> file;
};

NamedOutput::NamedOutput(const std::string& path) : parts_(std::make_unique<Parts>()) {
  parts_->target = findOutputTarget(path);
  if (parts_->target.kind != OutputKind::kFile) {
    throw host::Error(host::ErrorKind::kUsage,
                      "cannot write " + path + ": this output is written to a file, not a stream");
  }
  parts_->file = temporaryFor(parts_->target, path);
  name_ = "/proc/self/fd/" + std::to_string(parts_->file->descriptor());
}

NamedOutput::~NamedOutput() = default;

void NamedOutput::commit() {
  parts_->file->placeAt(parts_->target.file);
}

// What the constructor checks, opening no stream: a FIFO's reader would see its end at once.
void checkOutput(const std::string& path) {
  const OutputTarget target = findOutputTarget(path);
  // Making (and dropping) the temporary file is the one sure test that the directory takes it.
  if (target.kind == OutputKind::kFile) temporaryFor(target, path);
}

}  // namespace veldot::image
