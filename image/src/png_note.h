// The note a stereogram's PNG file carries to say veldot rendered it: a tEXt chunk right after
// the header, keyword "Software", text "veldot stereogram". reveal reads it to know the
// picture's left strip for a key strip of veldot's (see RevealOptions::madeByVeldot).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "png_writer.h"

namespace veldot::image {

// Passes a PNG file's bytes on to sink, with the note added after its header chunk.
class NotedPngSink final : public PngByteSink {
 public:
  explicit NotedPngSink(PngByteSink& sink) : sink_(sink) {}
  void write(const uint8_t* bytes, std::size_t count) override;

 private:
  PngByteSink& sink_;
  std::size_t passed_ = 0;  // bytes passed on, the note's not counted
};

// png, a complete PNG file from encodePng, with the note added after its header chunk.
std::vector<uint8_t> withStereogramNote(std::vector<uint8_t> png);

// Whether a text note of keyword and text is the stereogram note.
bool isStereogramNote(std::string_view keyword, std::string_view text);

// Whether the size bytes at data, the start of a file (its first kilobyte or so is enough),
// are a PNG whose chunks before the image data include the note.
bool hasStereogramNote(const uint8_t* data, std::size_t size);

}  // namespace veldot::image
