#include "unforked_buffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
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
// A huge page covers only a stretch that is this size and aligned to it: a buffer of a few such
// pages, mapped anywhere, would keep small pages at both ends.
constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

std::size_t roundedUp(std::size_t size, std::size_t to) {
  return (size + to - 1) / to * to;
}

// size bytes mapped, the start aligned to a huge page and the length a whole number of them when
// that many are asked for (the over-mapping given back); nullptr when they cannot be had.
uint8_t* mapAligned(std::size_t size, std::size_t& mapped) {
  const bool huge = size >= kHugePageBytes;
  mapped = roundedUp(size, huge ? kHugePageBytes : kPageBytes);
  const std::size_t asked = huge ? mapped + kHugePageBytes : mapped;
  void* at = mmap(nullptr, asked, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (at == MAP_FAILED) return nullptr;
  auto* bytes = static_cast<uint8_t*>(at);
  if (!huge) return bytes;
  const auto address = reinterpret_cast<std::uintptr_t>(bytes);
  const std::size_t lead = roundedUp(address, kHugePageBytes) - address;
  if (lead > 0) munmap(bytes, lead);
  if (asked - lead > mapped) munmap(bytes + lead + mapped, asked - lead - mapped);
  return bytes + lead;
}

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
  data_ = mapAligned(size, mapped_);
  if (data_ == nullptr) throw std::bad_alloc();
  // Huge pages where the system gives them: a picture's rows fill a few thousand small pages,
  // and each one's fault and clearing cost more than the rows' decoding. Neither advice is
  // needed for the bytes to work, so a refusal is let be.
  madvise(data_, mapped_, MADV_HUGEPAGE);
  madvise(data_, mapped_, MADV_DONTFORK);
  if (size >= kBytesToShare) touchPagesOnThreads(data_, size);
}

UnforkedBuffer::~UnforkedBuffer() {
  if (data_ != nullptr) munmap(data_, mapped_);
}

UnforkedBuffer::UnforkedBuffer(UnforkedBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, 0)) {}

UnforkedBuffer& UnforkedBuffer::operator=(UnforkedBuffer&& other) noexcept {
  std::swap(data_, other.data_);
  std::swap(size_, other.size_);
  std::swap(mapped_, other.mapped_);
  return *this;
}

}  // namespace veldot::image
