#include "whole_file_decoder.h"

#include <algorithm>
#include <cstring>

namespace veldot::image {

std::vector<uint8_t> readRest(ByteSource& source) {
  const uint64_t most = memoryBudget();
  const char* const what = "holding the file whole";
  constexpr std::size_t kChunk = 1 << 16;
  std::vector<uint8_t> bytes;
  if (const std::optional<uint64_t> left = source.remaining()) {
    checkMemoryBudget(source.name(), what, *left);
    bytes.reserve(static_cast<std::size_t>(*left));
  } else {
    // A stream's length is known only at its end. Its room is reserved once, the budget and a
    // chunk: address space alone until bytes arrive, where growing by copies would hold the old
    // buffer and the new together, half as much again as the budget. Up to 4 GiB: a larger
    // budget, given by hand, may be more address space than the machine grants at once.
    bytes.reserve(static_cast<std::size_t>(std::min<uint64_t>(most, uint64_t{4} << 30)) + kChunk);
  }
  for (;;) {
    const std::size_t used = bytes.size();
    // One chunk past the budget tells a file that outgrows it.
    if (used > most) checkMemoryBudget(source.name(), what, used);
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
  checkMemoryBudget(name_, "decoding the picture", bytes_.size() + size_.decodeBytes);
  if (format_.notes != nullptr) notes_ = format_.notes(bytes_);
}

void WholeFileDecoder::read(Rgba16* rows, int count) {
  if (next_ == 0 && image_.pixels.empty()) {
    image_ = format_.decode(bytes_, name_, options_);
    // Frees the file's bytes once decoded; if decode throws, they remain for another try.
    bytes_ = {};
  }
  // With 10 rows, 8 handed out and 4 asked for, only 2 are copied; the rest of rows stays
  // untouched.
  count = std::min(count, image_.height - next_);
  if (count <= 0) return;
  const std::size_t width = static_cast<std::size_t>(image_.width);
  std::memcpy(rows, &image_.at(0, next_), sizeof(Rgba16) * width * count);
  next_ += count;
}

}  // namespace veldot::image
