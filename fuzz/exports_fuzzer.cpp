// libFuzzer target over the library's exports: each input is a sequence of calls (see
// export_driver.h) run against a freshly loaded library, so every crash reproduces from its
// input alone while row storage and the random source still carry over from call to call.
#include <cstddef>
#include <cstdint>

#include "byte_reader.h"
#include "export_driver.h"
#include "frame/lifecycle.h"
#include "pattern/random_source.h"
#include "row_guards.h"

namespace {

// The state of a library just loaded: zeroed rows, the initial random state.
void reload() {
  fuzz::zeroRowArrays();
  veldot::randomState().value = veldot::kInitialRandomState;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  fuzz::poisonRowGuards();
  veldot::moduleStartup(0x0100, 0x0100, veldot::kLocalHeapSize, "");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  reload();
  fuzz::ByteReader in(data, size);
  fuzz::ExportDriver driver;
  for (int record = 0; record < fuzz::kMaxRecords && !in.empty(); ++record) {
    if (!driver.step(in)) break;
  }
  return 0;
}
