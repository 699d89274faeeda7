// Undoing PNG's row filters (None, Sub, Up, Average, Paeth) on rows of whole bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace veldot::image {

// Turns row, rowBytes bytes filtered under type, back into the bytes as stored, against
// previous (the row above, unfiltered; all zeros for the first row) with pixelBytes bytes to a
// pixel (1 to 8). False, row unchanged, for a type PNG does not define.
bool unfilterRow(uint8_t type, uint8_t* row, const uint8_t* previous, std::size_t rowBytes,
                 std::size_t pixelBytes);

}  // namespace veldot::image
