#include "image_reader.h"

#include "picture_decoder.h"

namespace veldot::image {

Image readImage(const std::string& path) {
  const std::unique_ptr<PictureDecoder> decoder = openDecoder(ByteSource::openFile(path));
  return decodeAllRows(*decoder);
}

}  // namespace veldot::image
