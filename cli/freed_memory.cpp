#include "freed_memory.h"

#include <malloc.h>

namespace veldot::cli {

void keepFreedMemory() {
  // Blocks up to 32 MiB (the most malloc lets the heap take) come from the heap rather than from
  // mappings of their own, and the heap is never trimmed; larger blocks are mapped as before.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, -1);
}

}  // namespace veldot::cli
