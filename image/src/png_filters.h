// PNG's adaptive row filters for rows of whole-byte samples: each row goes out under the filter
// whose output bytes, taken as signed, sum smallest in magnitude (the heuristic PNG's own
// authors recommend, and libpng's).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace veldot::image {

class PngRowFilter {
 public:
  // For rows of rowBytes bytes whose pixels take pixelBytes bytes each.
  PngRowFilter(std::size_t rowBytes, std::size_t pixelBytes);

  // The next row filtered against the one before (none before the first): the filter's type
  // byte, then rowBytes bytes. Valid until the next call.
  const uint8_t* filter(const uint8_t* row);

 private:
  std::size_t rowBytes_;
  std::size_t pixelBytes_;
  std::vector<uint8_t> previous_;  // zeros before the first row
  std::vector<uint8_t> trial_;     // one filtered row, type byte first
  std::vector<uint8_t> best_;
};

}  // namespace veldot::image
