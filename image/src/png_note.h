// The notes a stereogram's PNG file carries: a tEXt chunk right after the header, keyword
// "Software", text "veldot stereogram", by which reveal knows the picture's left strip for a key
// strip of veldot's (see RevealOptions::madeByVeldot); and beside it, where the pipeline gave
// one, a tEXt chunk of keyword "veldot" holding how the picture was made
// (host::stereogramNote), from which reveal takes every option.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "png_writer.h"

namespace veldot::image {

// The keyword of the chunk that holds how the picture was made.
inline constexpr std::string_view kDescriptionKeyword = "veldot";

// Passes a PNG file's bytes on to sink, with the Software note and, when description is not
// empty, the description chunk added after its header chunk.
class NotedPngSink final : public PngByteSink {
 public:
  NotedPngSink(PngByteSink& sink, std::string_view description);
  void write(const uint8_t* bytes, std::size_t count) override;

 private:
  PngByteSink& sink_;
  std::vector<uint8_t> chunks_;  // what goes after the header
  std::size_t passed_ = 0;       // bytes passed on, the notes' not counted
};

// png, a complete PNG file from encodePng, with the notes added after its header chunk.
std::vector<uint8_t> withStereogramNote(std::vector<uint8_t> png,
                                        std::string_view description = {});

// Whether a text note of keyword and text is the stereogram note.
bool isStereogramNote(std::string_view keyword, std::string_view text);

// Whether the size bytes at data, the start of a file (its first kilobyte or so is enough),
// are a PNG whose chunks before the image data include the note.
bool hasStereogramNote(const uint8_t* data, std::size_t size);

}  // namespace veldot::image
