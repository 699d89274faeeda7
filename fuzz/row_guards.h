// The guard bands around the library's row arrays (see frame/surface/row_store.h), poisoned once
// so that AddressSanitizer reports any access that leaves an array, and the arrays themselves
// zeroed as at load without touching the bands.
#pragma once

#include <sanitizer/asan_interface.h>

#include <cstring>

#include "frame/surface/row_store.h"

namespace fuzz {

#ifndef VELDOT_GUARDED_ROW_STORE
#error "the fuzz targets need the guarded row store: build with VELDOT_BUILD_FUZZERS"
#endif

inline void poisonRowGuards() {
  veldot::RowStore& store = veldot::rowStore();
  for (unsigned char* guard :
       {store.guardBeforeDepthRow, store.guardBeforeChainLinks, store.guardBeforeMethodLinks,
        store.guardBeforeChainColors, store.guardBeforeShiftColors, store.guardBeforeMethodColors,
        store.guardAfterMethodColors}) {
    ASAN_POISON_MEMORY_REGION(guard, veldot::kRowGuardBytes);
  }
}

inline void zeroRowArrays() {
  veldot::RowStore& store = veldot::rowStore();
  for (int16_t* links : {store.depthRow, store.chainLinks, store.methodLinks}) {
    std::memset(links, 0, sizeof(int16_t) * veldot::kRowCapacity);
  }
  for (COLORREF* colors : {store.chainColors, store.shiftColors, store.methodColors}) {
    std::memset(colors, 0, sizeof(COLORREF) * veldot::kRowCapacity);
  }
}

}  // namespace fuzz
