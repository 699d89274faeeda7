#include "unforked_buffer.h"

#include <sys/mman.h>

#include <new>
#include <utility>

namespace veldot::image {

UnforkedBuffer::UnforkedBuffer(std::size_t size) : size_(size) {
  if (size == 0) return;
  void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  data_ = static_cast<uint8_t*>(mapped);
  // Huge pages where the system gives them: a picture's rows fill a few thousand small pages,
  // and each one's fault and clearing cost more than the rows' decoding. Neither advice is
  // needed for the bytes to work, so a refusal is let be.
  madvise(mapped, size, MADV_HUGEPAGE);
  madvise(mapped, size, MADV_DONTFORK);
}

UnforkedBuffer::~UnforkedBuffer() {
  if (data_ != nullptr) munmap(data_, size_);
}

UnforkedBuffer::UnforkedBuffer(UnforkedBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

UnforkedBuffer& UnforkedBuffer::operator=(UnforkedBuffer&& other) noexcept {
  std::swap(data_, other.data_);
  std::swap(size_, other.size_);
  return *this;
}

}  // namespace veldot::image
