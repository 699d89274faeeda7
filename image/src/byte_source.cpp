/*
 * Serves bytes through one window, next_ to end_, over either a descriptor's buffer or the
 * caller's memory; a negative fd_ marks memory. peek() leaves the window's start alone and read()
 * advances it. Both may call refill(), which moves unread bytes, so a peeked span holds only until
 * the next call.
 */
#include "byte_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "input_failure.h"

namespace veldot::image {

namespace {

// Twice the lookahead, so a peek never waits on a buffer with room for less than it asks.
constexpr std::size_t kBufferSize = 2 * ByteSource::kLookahead;

[[noreturn]] void failRead(const std::string& name, int error) {
  failInputOutput("cannot read " + name + ": " + std::strerror(error));
}

}  // namespace

std::unique_ptr<ByteSource> ByteSource::openFile(const std::string& path) {
  if (path == "-") return overDescriptor(STDIN_FILENO, "standard input", false);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) failRead(path, errno);
  return overDescriptor(fd, path, true);
}

std::unique_ptr<ByteSource> ByteSource::overDescriptor(int fd, std::string name, bool owned) {
  return std::unique_ptr<ByteSource>(new ByteSource(fd, owned, std::move(name)));
}

// The bytes are not copied: data must outlive the source.
std::unique_ptr<ByteSource> ByteSource::overMemory(const uint8_t* data, std::size_t size,
                                                   std::string name) {
  return std::unique_ptr<ByteSource>(new ByteSource(data, size, std::move(name)));
}

ByteSource::ByteSource(int fd, bool owned, std::string name)
    : name_(std::move(name)), fd_(fd), owned_(owned), buffer_(kBufferSize) {
  next_ = end_ = buffer_.data();
  struct stat status {};
  // Only a regular file has a known length. It counts from the current offset: 1000 bytes opened
  // at 200 leave 800.
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    if (at >= 0 && at <= status.st_size) fileLeft_ = static_cast<uint64_t>(status.st_size - at);
  }
}

ByteSource::ByteSource(const uint8_t* data, std::size_t size, std::string name)
    : name_(std::move(name)), next_(data), end_(data + size) {}

ByteSource::~ByteSource() {
  if (owned_) ::close(fd_);
}

// Moves the unread bytes to the front and reads once behind them; false means the end. The buffer
// must have room, or a zero-length read would look like the end. Callers ensure it: peek() refills
// below half full, read() when empty.
bool ByteSource::refill() {
  if (fd_ < 0) return next_ != end_;
  const std::size_t kept = static_cast<std::size_t>(end_ - next_);
  std::memmove(buffer_.data(), next_, kept);
  next_ = buffer_.data();
  end_ = next_ + kept;
  for (;;) {
    const ssize_t got = ::read(fd_, buffer_.data() + kept, buffer_.size() - kept);
    if (got < 0) {
      if (errno == EINTR) continue;
      failRead(name_, errno);
    }
    end_ += got;
    // Clamped at 0, as a file that grows while being read would otherwise wrap the count.
    if (fileLeft_) *fileLeft_ -= std::min<uint64_t>(*fileLeft_, static_cast<uint64_t>(got));
    return got > 0;
  }
}

std::span<const uint8_t> ByteSource::peek(std::size_t count) {
  count = std::min(count, kLookahead);
  // A pipe may deliver less than asked, so this repeats until count is met or input ends; the span
  // may then be shorter.
  while (static_cast<std::size_t>(end_ - next_) < count && fd_ >= 0 && refill()) {
  }
  return {next_, std::min(count, static_cast<std::size_t>(end_ - next_))};
}

std::size_t ByteSource::read(uint8_t* out, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    if (next_ == end_ && !refill()) break;
    const std::size_t step = std::min(count - done, static_cast<std::size_t>(end_ - next_));
    std::memcpy(out + done, next_, step);
    next_ += step;
    done += step;
  }
  return done;
}

// Counts buffered bytes too, since fileLeft_ drops as they are fetched, not as they are consumed.
std::optional<uint64_t> ByteSource::remaining() const {
  const auto buffered = static_cast<uint64_t>(end_ - next_);
  if (fd_ < 0) return buffered;
  if (!fileLeft_) return std::nullopt;
  return buffered + *fileLeft_;
}

}  // namespace veldot::image
