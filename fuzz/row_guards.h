// The guard bands around the library's row arrays (see frame/surface/row_store.h), poisoned once
// so that AddressSanitizer reports any access that leaves an array, and the arrays themselves
// zeroed as at load without touching the bands.
#pragma once

#include <sanitizer/asan_interface.h>

#include <algorithm>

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
    std::fill_n(links, veldot::kRowCapacity, int16_t{0});
  }
  for (COLORREF* colors : {store.chainColors, store.shiftColors, store.methodColors}) {
    std::fill_n(colors, veldot::kRowCapacity, COLORREF{0});
  }
}

}  // namespace fuzz
