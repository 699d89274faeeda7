// How a picture format plugs into the readers. A format recognises its files by their first
// bytes; its decoder is made over a ByteSource, reads the header there and then (so the size is
// known before any pixel is decoded), and decodes rows top to bottom as they are asked for.
// openPicture, readPicture and the fuzzer reach every format through pictureFormats().
//
// To add a format: write a decoder (a PictureDecoder over the source), give it a PictureFormat
// entry in picture_formats.cpp, and report problems with the helpers below so that messages
// read alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "byte_source.h"
#include "veldot_host.h"
#include "veldot_image.h"

namespace veldot::image {

// A picture being decoded. width() and height() are the header's, each 1..kMaxPictureSide.
// read(rows, count) decodes the next count rows (1 or more, no more than are left) into
// count * width() pixels: grey as equal r, g and b; a = 65535 where the file has no alpha;
// samples scaled to the full 0..65535 (an 8-bit v becomes v * 257); no gamma or colour-space
// conversion. It throws an input Error (see failTruncated, failCorrupt) when the file turns out
// to be truncated or corrupt, or cannot be read.
//
// Memory: a decoder's constructor takes none in proportion to the picture, and its reading takes
// memory in proportion to the width, not the height, unless the format cannot be decoded that
// way (an interlaced PNG is decoded whole at the first read); callers that bound memory check
// width() * height() before the first read.
class PictureDecoder : public OpenedPicture {
 public:
  // The name of the file in messages.
  virtual const std::string& name() const = 0;
};

// One kind of picture file the readers know.
struct PictureFormat {
  const char* kind;           // in messages: "PNG", "PNM"
  std::size_t signatureSize;  // how many first bytes recognises() needs
  // Whether a file beginning with first (signatureSize bytes, or the whole of a shorter file)
  // is of this kind.
  bool (*recognises)(std::span<const uint8_t> first);
  // The decoder of the file source holds, its header read: source stands at the file's first
  // byte. Throws an input Error for a header that is wrong, a side of 0 or above kMaxPictureSide
  // (see checkPictureSides), or a file too short for the picture it promises.
  std::unique_ptr<PictureDecoder> (*open)(std::unique_ptr<ByteSource> source);
};

// Every kind known, in the order their signatures are tried.
std::span<const PictureFormat> pictureFormats();

// The decoder of the picture source holds, its kind told from its first bytes. Throws an input
// Error for an empty file ("NAME: the file is empty; expected a PNG or PNM picture"), a file of
// no known kind ("NAME: not a picture veldot reads; expected ..."), and whatever the format's
// open throws.
std::unique_ptr<PictureDecoder> openDecoder(std::unique_ptr<ByteSource> source);

// Every row left in decoder, as a picture held whole; refused first (checkMemoryBudget) when the
// picture is more than the memory budget holds.
host::Image decodeRemainingRows(PictureDecoder& decoder);

// "NAME: truncated KIND: the file ends before the picture does".
[[noreturn]] void failTruncated(const std::string& name, const char* kind);
// "NAME: corrupt KIND: what" (a reason of the decoder's own) or, for a reason quoted from a
// library, "NAME: corrupt KIND (what)".
[[noreturn]] void failCorrupt(const std::string& name, const char* kind, const std::string& what);
[[noreturn]] void failCorruptQuoting(const std::string& name, const char* kind,
                                     const std::string& libraryMessage);
// Throws "NAME: the picture is WxH pixels; veldot takes sides up to 32767" for a side above
// kMaxPictureSide. Sides of 0 are each format's to name.
void checkPictureSides(const std::string& name, uint64_t width, uint64_t height);

}  // namespace veldot::image
