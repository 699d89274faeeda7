#include "unforked_buffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace veldot::image {

namespace {

// Clearing a fresh page is most of what a big buffer costs before it is used (at 48 MB, more
// than inflating into it), and it goes as fast on several threads at once as on one: so a big
// buffer's pages are touched, a share each, by a few threads.
constexpr std::size_t kBytesToShare = std::size_t{8} << 20;
constexpr int kTouchingThreads = 4;
constexpr std::size_t kPageBytes = 4096;

void touchPages(volatile uint8_t* from, std::size_t size) {
  for (std::size_t at = 0; at < size; at += kPageBytes) from[at] = 0;
}

void touchPagesOnThreads(uint8_t* data, std::size_t size) {
  const std::size_t share = (size / kTouchingThreads + kPageBytes - 1) / kPageBytes * kPageBytes;
  std::vector<std::thread> threads;
  std::size_t at = share;  // the first share is this thread's
  try {
    for (; at < size; at += share) {
      threads.emplace_back(touchPages, data + at, std::min(share, size - at));
    }
  } catch (const std::system_error&) {
    touchPages(data + at, size - at);  // no more threads: the rest here
  }
  touchPages(data, std::min(share, size));
  for (std::thread& thread : threads) thread.join();
}

}  // namespace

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
  if (size >= kBytesToShare) touchPagesOnThreads(data_, size);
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
