// The bytes of a picture file, read front to back through a buffer: from a file, standard input,
// any file descriptor, or bytes already in memory. Decoders pull from it as they go, so a file is
// never held whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace veldot::image {

class ByteSource {
 public:
  // The file at path, or standard input when path is "-" (named "standard input" in messages).
  // Throws an input Error "cannot read PATH: reason" when it cannot be opened.
  static std::unique_ptr<ByteSource> openFile(const std::string& path);
  // An open file descriptor, read from where it stands; closed at the end when owned.
  static std::unique_ptr<ByteSource> overDescriptor(int fd, std::string name, bool owned);
  // size bytes at data, which must outlive the source; nothing is copied.
  static std::unique_ptr<ByteSource> overMemory(const uint8_t* data, std::size_t size,
                                                std::string name);

  ~ByteSource();
  ByteSource(const ByteSource&) = delete;
  ByteSource& operator=(const ByteSource&) = delete;

  // What messages call the file: its path, or "standard input".
  const std::string& name() const { return name_; }

  // The next count bytes (count no more than kLookahead), left to be read: fewer only where the
  // file ends.
  std::span<const uint8_t> peek(std::size_t count);
  // Copies the next bytes, up to count, into out and returns how many: fewer only where the
  // file ends.
  std::size_t read(uint8_t* out, std::size_t count);
  // The next byte, or -1 where the file ends.
  int get() {
    if (next_ == end_ && !refill()) return -1;
    return *next_++;
  }
  // The next byte left in place, or -1 where the file ends.
  int peekByte() {
    if (next_ == end_ && !refill()) return -1;
    return *next_;
  }
  // How many bytes are left, when that is known (memory, regular files): decoders use it to
  // turn down a file too short for the picture its header promises before decoding any of it.
  std::optional<uint64_t> remaining() const;

  // The most peek() looks ahead.
  static constexpr std::size_t kLookahead = 1 << 16;

 private:
  ByteSource(int fd, bool owned, std::string name);
  ByteSource(const uint8_t* data, std::size_t size, std::string name);
  // Moves what is unread to the front of the buffer and reads more after it; false when nothing
  // more came. Throws an input Error "cannot read NAME: reason" when reading fails.
  bool refill();

  std::string name_;
  int fd_ = -1;  // -1 over memory
  bool owned_ = false;
  std::optional<uint64_t> fileLeft_;  // bytes after the buffer, when the file's size is known
  std::vector<uint8_t> buffer_;
  const uint8_t* next_ = nullptr;
  const uint8_t* end_ = nullptr;
};

}  // namespace veldot::image
