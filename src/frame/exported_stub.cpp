// The module's stub export. Its exported name begins with a double underscore, which C++
// reserves, so it is defined under a clean name and given the exported name as its symbol.
// (veldot.h is left out here: it declares the reserved name itself.)
#include <cstdint>

#define VELDOT_STUB_SYMBOL "___EXPORTEDSTUB"

extern "C" __attribute__((visibility("default"))) int16_t veldotExportedStub(void) __asm__(
    VELDOT_STUB_SYMBOL);

extern "C" int16_t veldotExportedStub(void) {
  return 0;
}
