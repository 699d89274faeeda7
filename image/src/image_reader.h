// Reading a picture file of any accepted kind, told apart by its first bytes, not its name.
#pragma once

#include <string>

#include "picture_decoder.h"
#include "picture_types.h"
#include "veldot_image.h"

namespace veldot::image {

// The picture at path ("-" for standard input), decoded whole, of any kind openDecoder knows.
// Throws an input Error naming the file when it cannot be read, is empty, is of another kind,
// or is truncated or corrupt.
Image readImage(const std::string& path, const ReadOptions& options = {});

// The decoder of the picture source holds (see openDecoder), told how float samples become
// nearness.
std::unique_ptr<PictureDecoder> openDecoder(std::unique_ptr<ByteSource> source,
                                            const ReadOptions& options);

}  // namespace veldot::image
