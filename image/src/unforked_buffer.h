// Bytes mapped for this process alone: a process it forks gets none of them, so forking copies
// no page table entries for them and writing them afterwards copies no pages.
#pragma once

#include <cstddef>
#include <cstdint>

namespace veldot::image {

class UnforkedBuffer {
 public:
  // size bytes, zero, their pages in place from the start (huge pages where the system gives
  // them, the buffer aligned to them). Throws std::bad_alloc when they cannot be had.
  explicit UnforkedBuffer(std::size_t size);
  ~UnforkedBuffer();
  UnforkedBuffer(UnforkedBuffer&& other) noexcept;
  UnforkedBuffer& operator=(UnforkedBuffer&& other) noexcept;
  UnforkedBuffer(const UnforkedBuffer&) = delete;
  UnforkedBuffer& operator=(const UnforkedBuffer&) = delete;

  uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t mapped_ = 0;  // the bytes mapped: size_, rounded up to whole pages
};

}  // namespace veldot::image
