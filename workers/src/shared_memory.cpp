/*
 * Maps anonymous pages that stay shared across fork, so what a worker writes there its parent
 * reads without copying; zero bytes map nothing.
 */
#include <sys/mman.h>

#include <new>

#include "veldot_workers.h"

namespace veldot::workers {

SharedMemory::SharedMemory(std::size_t bytes) : data_(nullptr), size_(bytes) {
  if (bytes == 0) return;
  void* mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  data_ = static_cast<std::byte*>(mapped);
}

SharedMemory::~SharedMemory() {
  if (data_) munmap(data_, size_);
}

}  // namespace veldot::workers
