// The picture files of the public header, on the decoders, the PNG encoder and output files.
#include "image_reader.h"
#include "output_file.h"
#include "picture_decoder.h"
#include "png_stream.h"
#include "png_writer.h"
#include "veldot_image.h"

namespace veldot::image {

namespace {

class OutputFileSink final : public PngByteSink {
 public:
  explicit OutputFileSink(OutputFile& file) : file_(file) {}
  void write(const uint8_t* bytes, std::size_t count) override { file_.write(bytes, count); }

 private:
  OutputFile& file_;
};

}  // namespace

host::Image readPicture(const std::string& path) {
  return readImage(path);
}

std::unique_ptr<host::DepthRows> openPicture(const std::string& path) {
  return openDecoder(ByteSource::openFile(path));
}

struct PngFile::Parts {
  explicit Parts(std::string path) : file(std::move(path)) {}
  OutputFile file;
  PngStream stream;
};

PngFile::PngFile(std::string path) : parts_(std::make_unique<Parts>(std::move(path))) {}

PngFile::~PngFile() = default;

void PngFile::begin(int width, int height) {
  parts_->stream.begin(width, height);
}

void PngFile::write(const uint32_t* rows, int count) {
  parts_->stream.write(rows, count);
}

void PngFile::commit() {
  OutputFileSink sink(parts_->file);
  parts_->stream.finish(sink);
  parts_->file.commit();
}

void writePng(const std::string& path, const host::Picture& picture) {
  OutputFile file(path);
  OutputFileSink sink(file);
  PngPictureRows rows(picture);
  encodePngRows(picture.width, picture.height, choosePngEncoding(picture), rows, sink);
  file.commit();
}

}  // namespace veldot::image
