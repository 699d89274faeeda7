// PNG encoding of finished pictures, in the smallest layout that holds them exactly.
#pragma once

#include <cstdint>
#include <vector>

#include "picture_types.h"

namespace veldot::image {

// zlib and filter settings. A stereogram repeats itself every strip width, and zlib finds those
// repeats itself. Level 4 is the first with lazy matching: on 2120 x 1250 stereograms (1-bit,
// 4-bit palette) it came within 3% of level 6 in size in 1 to 30% less time, and 2 to 19%
// smaller than level 3. Rows of 8-bit samples (grey and RGB: colour dots, textured and
// oversampled stereograms) differ, and whether row filters pay depends on the picture: on a
// textured stereogram with smooth tiles adaptive filtering halved the file, on random colour
// dots it made it 20% larger and three times slower. So those rows are filtered when a trial
// on a band of the picture's rows says it pays. Unfiltered, level 3 (whose matches search
// further) came out smaller than level 4 and faster on every such picture tried; filtered,
// level 6 came out a fifth to a third smaller than levels 3 and 4 for half as much time again.
struct PngWriteOptions {
  int compressionLevel = 4;          // zlib 0..9, for palette and grey rows of 1 to 4 bits
  bool filterRows = false;           // adaptive row filters for 8-bit grey and RGB rows...
  int deepCompressionLevel = 3;      // zlib 0..9, for those rows unfiltered
  bool tryFilters = true;            // ...unless a trial decides: filtered when that is smaller
  int filteredCompressionLevel = 6;  // zlib 0..9, for those rows filtered
};

// The complete PNG file for picture (see choosePngLayout for the layout). The picture must have
// at least one pixel and sides libpng accepts. Throws std::bad_alloc when memory runs out.
std::vector<uint8_t> encodePng(const Picture& picture, const PngWriteOptions& options = {});

}  // namespace veldot::image
