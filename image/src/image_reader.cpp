#include "image_reader.h"

#include "whole_file_decoder.h"

namespace veldot::image {

std::unique_ptr<PictureDecoder> openDecoder(std::unique_ptr<ByteSource> source,
                                            const ReadOptions& options) {
  std::unique_ptr<PictureDecoder> decoder = openDecoder(std::move(source));
  // Only the decoders of whole files read float samples, so only they take the options.
  if (auto* whole = dynamic_cast<WholeFileDecoder*>(decoder.get())) whole->setReadOptions(options);
  return decoder;
}

Image readImage(const std::string& path, const ReadOptions& options) {
  const std::unique_ptr<PictureDecoder> decoder = openDecoder(ByteSource::openFile(path), options);
  return decodeRemainingRows(*decoder);
}

}  // namespace veldot::image
