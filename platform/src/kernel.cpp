// The local-heap calls of module start-up. Modules here allocate nothing from a local heap, so
// there is no heap to build: LocalInit only checks that the range is not empty.
#include "veldot_platform.h"

extern "C" {

int16_t LocalInit(uint16_t /*segment*/, uint16_t start, uint16_t end) {
  return end > start ? 1 : 0;
}

void UnlockSegment(uint16_t /*segment*/) {}

}  // extern "C"
