#include "whole_file_decoder.h"

#include <algorithm>
#include <cstring>

namespace veldot::image {

std::vector<uint8_t> readRest(ByteSource& source) {
  std::vector<uint8_t> bytes;
  if (const std::optional<uint64_t> left = source.remaining()) {
    bytes.reserve(static_cast<std::size_t>(*left));
  }
  constexpr std::size_t kChunk = 1 << 16;
  for (;;) {
    const std::size_t used = bytes.size();
    bytes.resize(used + kChunk);
    const std::size_t got = source.read(bytes.data() + used, kChunk);
    bytes.resize(used + got);
    if (got == 0) return bytes;
  }
}

WholeFileDecoder::WholeFileDecoder(std::unique_ptr<ByteSource> source,
                                   const WholeFileFormat& format)
    : name_(source->name()), bytes_(readRest(*source)), format_(format) {
  size_ = format_.header(bytes_, name_);
  if (format_.notes != nullptr) notes_ = format_.notes(bytes_);
}

void WholeFileDecoder::read(Rgba16* rows, int count) {
  if (next_ == 0 && image_.pixels.empty()) {
    image_ = format_.decode(bytes_, name_, options_);
    bytes_ = {};
  }
  count = std::min(count, image_.height - next_);
  if (count <= 0) return;
  const std::size_t width = static_cast<std::size_t>(image_.width);
  std::memcpy(rows, &image_.at(0, next_), sizeof(Rgba16) * width * count);
  next_ += count;
}

}  // namespace veldot::image
